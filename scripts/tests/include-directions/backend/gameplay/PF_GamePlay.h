#pragma once
#include "race/recording/RecordingData.h"
