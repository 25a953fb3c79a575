#pragma once
#include <stddef.h>

// The demo back end as a module a host opens at run time (libmorvela-backend.so; the
// simulator's EmbeddedBackend). C entry points only: the module carries its own copy of
// platform/base, so no C++ object, exception or allocation crosses between it and the host.
// What must be one for the whole process comes from the host: the clock, the log and the
// bundle's settings.

#define MORVELA_BACKEND_EXPORT __attribute__((visibility("default")))

extern "C" {

struct MorvelaBackendHost {
    // Wall-clock seconds as the host's platform clock tells them (it may run by hand).
    double (*wallTime)();
    // Every log line (SMS codes among them: the demo has no SMS gateway); the module's own
    // log writes nowhere else. Any thread.
    void (*log)(const char* line, size_t length);
    // The host's bundle settings (its info dictionary, overrides applied) as JSON text.
    const char* bundleInfo;
};

typedef struct MorvelaBackend MorvelaBackend;

// A back end not yet started; null when `host` lacks a callback, or (the reason logged) the
// settings are no object or the back end cannot be made.
MORVELA_BACKEND_EXPORT MorvelaBackend* morvela_backend_create(const MorvelaBackendHost* host);
// Opens (or creates and seeds) the database and listens on 127.0.0.1:port (0: a free one).
// 0 with morvela_backend_error() when the database or the port cannot be opened.
MORVELA_BACKEND_EXPORT int morvela_backend_start(MorvelaBackend* backend, const char* dbPath, int port);
// Valid until the next call on `backend`.
MORVELA_BACKEND_EXPORT const char* morvela_backend_base_url(MorvelaBackend* backend);
MORVELA_BACKEND_EXPORT const char* morvela_backend_error(MorvelaBackend* backend);
// Stops the back end (its threads joined) and frees it.
MORVELA_BACKEND_EXPORT void morvela_backend_destroy(MorvelaBackend* backend);
}

// The entry points, by their names without "morvela_backend_".
#define MORVELA_BACKEND_FUNCTIONS(X) X(create) X(start) X(base_url) X(error) X(destroy)
