#include <gtest/gtest.h>
#include "platform/ui/Canvas.h"
