#include "app/core/Singleton.h"
#include "race/car/Car.h"
