#pragma once
#include "platform/core/Engine.h"
#include "app/core/Singleton.h"
