/*
 * Creates every area's tables in one pass under the database lock; the mutex is recursive, so each
 * createTable takes it again without blocking.
 */
#include "backend/BackendSchema.h"

#include "backend/CardStore.h"
#include "backend/ChargeStore.h"
#include "backend/Database.h"
#include "backend/ImageStore.h"
#include "backend/MapPointStore.h"
#include "backend/NoticeStore.h"
#include "backend/OrderStore.h"
#include "backend/ShopStore.h"
#include "backend/SmsCodeStore.h"
#include "backend/SpreadStore.h"
#include "backend/ThrottleStore.h"
#include "backend/TokenStore.h"
#include "backend/WalletStore.h"

void BackendSchema::create(Database& db) {
    auto lock = db.lock();
    // A table before the tables that refer to it.
    ShopStore::createTable(db);
    TokenStore::createTable(db);
    SmsCodeStore::createTable(db);
    ImageStore::createTable(db);
    SpreadStore::createTable(db);
    ThrottleStore::createTable(db);
    MapPointStore::createTable(db);
    // Orders come before CardStore, whose cards refer to them.
    OrderStore::createTable(db);
    WalletStore::createTable(db);
    // After WalletStore, since charges refer to wallet records.
    ChargeStore::createTable(db);
    CardStore::createTable(db);
    NoticeStore::createTable(db);
}
