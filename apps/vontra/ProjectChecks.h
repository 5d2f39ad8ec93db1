#pragma once

#include "Platform/Host/ProjectCheck.h"

#include <string>
#include <vector>

/// The findings of `vontra check` on a target and a play script (none: ""), with the
/// application's types and rules registered.
std::vector<CheckFinding> CheckBeforeRun(const std::string& target, const std::string& script);
