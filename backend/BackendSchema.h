#pragma once

class Database;

// Creates the tables that are missing; each area adds its tables here.
class BackendSchema {
public:
    static void create(Database& db);
};
