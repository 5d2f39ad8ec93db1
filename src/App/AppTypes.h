#pragma once

/// Registers every component type of the application and its libraries for scene files.
void RegisterAppTypes();
