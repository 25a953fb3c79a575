#pragma once
#include "net/Tool.h"
#include "platform/base/Json.h"

#include <string>

// The map cloud's shop-point requests: a form POST under "MapCloudBaseURL", no progress
// overlay, no sign or token. Every request carries the table id and the access key from the
// bundle; the answer is {"status": 0 on success, "message": ...}.
class MapCloud {
public:
    static constexpr const char* kCreatePath = "geodata/v3/poi/create";
    static constexpr const char* kUpdatePath = "geodata/v3/poi/update";

    // `fields` plus "geotable_id" and "ak".
    static base::Json frame(base::Json fields);
    static void create(const base::Json& fields, Tool::Success success, Tool::Failure failure);
    static void update(const base::Json& fields, Tool::Success success, Tool::Failure failure);

private:
    static void send(const char* path, const base::Json& fields, Tool::Success success, Tool::Failure failure);
};
