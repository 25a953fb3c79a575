/*
 * Adds the bundle's table id and access key to the caller's fields and posts them to the map
 * cloud's create or update path.
 */
#include "app/MapCloud.h"
#include "net/Address.h"

#include "platform/base/Bundle.h"

base::Json MapCloud::frame(base::Json fields) {
    // A non-object, null included, becomes an empty object, so the request carries only the two
    // keys.
    if (!fields.is_object()) fields = base::Json::object();
    auto& bundle = base::Bundle::main();
    // Set after the caller's fields, so these replace any the caller gave.
    fields["geotable_id"] = bundle.stringForKey("MapCloudTableId");
    fields["ak"] = bundle.stringForKey("MapCloudAccessKey");
    return fields;
}

void MapCloud::create(const base::Json& fields, Tool::Success success, Tool::Failure failure) {
    send(kCreatePath, fields, std::move(success), std::move(failure));
}

void MapCloud::update(const base::Json& fields, Tool::Success success, Tool::Failure failure) {
    send(kUpdatePath, fields, std::move(success), std::move(failure));
}

void MapCloud::send(const char* path, const base::Json& fields, Tool::Success success, Tool::Failure failure) {
    std::string url = Address::mapCloud(path);
    Tool::POST(url, nullptr, frame(fields), std::move(success), std::move(failure));
}
