#include "platform/crypto/Md5.h"
#include "backend/data/QV_Data.h"
