#include "account/GisterItem.h"
