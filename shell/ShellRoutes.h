#pragma once

// Registers with the kit's router the screens that feature folders open but may not include:
// the home screen, the login screen presented again, the password reset, the order detail.
class ShellRoutes {
public:
    static void install();
};
