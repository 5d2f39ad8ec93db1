#pragma once

/// Registers the LMS client's scene types (and the platform's); safe to call more than once.
void RegisterMoodleAPITypes();
