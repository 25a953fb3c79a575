/*
 * Sets up, and on destruction tears down, the shared platform state a screen bench needs. That
 * means logging off the console, the calling thread marked as main, real time, the network on, and
 * both server addresses pointed at one server. Images cache to a fresh temporary folder that the
 * destructor deletes. show installs a root controller and lays the window out at once.
 */
#pragma once
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The phone a screen bench runs on: the real clock, the network on, the back end and back
// office at `server`, a signed-in token, a full-screen window, and the image loader's disk
// cache in a folder of its own, removed with the phone.
struct BenchPhone {
    std::filesystem::path folder;
    std::shared_ptr<ui::Window> window;

    explicit BenchPhone(const std::string& server) {
        base::Log::setConsole(false);
        base::DispatchQueue::markMainThread();
        base::Clock::shared().useReal();
        services::Reachability::setNetworkEnabled(true);
        auto& bundle = base::Bundle::main();
        for (const char* key : {"BackendBaseURL", "BackOfficeBaseURL"}) bundle.setOverride(key, server);
        bundle.setOverride("ReachabilityHost", "127.0.0.1");
        base::UserDefaults::standard().setString("token", "bench");
        std::string pattern = (std::filesystem::temp_directory_path() / "morvela-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the buffer, so pattern then holds the folder's actual
        // name; a bench without its folder stops at once.
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        auto& loader = services::ImageLoader::shared();
        loader.setDiskDirectory(folder / "images");
        loader.clearMemory();
        window = ui::Window::create(ui::Screen::main().bounds());
    }
    ~BenchPhone() {
        // Pending requests and image loads are cancelled before the window and the main run loop
        // are reset, and the disk folder is unset before its files are removed.
        services::HttpClient::shared().cancelAll();
        auto& loader = services::ImageLoader::shared();
        loader.cancelAll();
        loader.clearMemory();
        window.reset();
        base::RunLoop::main().reset();
        loader.setDiskDirectory({});
        std::error_code ignored;
        // The error_code overload does not throw, so a folder that cannot be removed is left
        // behind silently.
        std::filesystem::remove_all(folder, ignored);
    }
    BenchPhone(const BenchPhone&) = delete;
    BenchPhone& operator=(const BenchPhone&) = delete;

    void show(std::shared_ptr<ui::ViewController> root) {
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
};
