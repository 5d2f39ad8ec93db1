#pragma once

/// Adds the application's rules to `vontra check`: configurations of its components (and of the
/// task framework's) that load but can never finish. Adding them twice adds them once.
void RegisterAppCheckRules();
