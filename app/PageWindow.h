#pragma once

// The window of rows one list request asks for (1-based, inclusive), the configuration of the
// list it was asked for and the request itself, so that an answer can be recognised as late.
struct PageWindow {
    int startIndex = 1;
    int endIndex = 0;
    unsigned generation = 0;
    unsigned request = 0;
};
