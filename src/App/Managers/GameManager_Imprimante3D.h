#pragma once

#include "App/Managers/AGameManager.h"

/// The 3D-printer scene's game manager.
class GameManager_Imprimante3D : public AGameManager {};
