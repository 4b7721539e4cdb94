#include "ChildWindows.h"
