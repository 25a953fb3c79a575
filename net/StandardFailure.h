#pragma once
#include "net/Tool.h"

// The failure block most screens hand to Tool: the error overlay over the frontmost window
// with the error's text, nothing else.
Tool::Failure standardFailure();
