#pragma once

/// Registers the platform's own scene types (Node, Component and the platform components) and
/// its play-script steps. Once; later calls do nothing.
void RegisterPlatformTypes();
