#pragma once

/// Registers the tracking library's component types for scene files (and the platform's).
void RegisterPlintharTypes();
