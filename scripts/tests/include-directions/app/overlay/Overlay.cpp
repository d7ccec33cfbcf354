#include "app/core/Singleton.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "lobby/hud/TopHudManager.h"
#include <lobby/hud/MoneyTransfer.h>
