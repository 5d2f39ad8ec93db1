#pragma once

#include <functional>
#include <string>

class RunReport;

/// Takes pictures of the screen into `folder` (made when missing): each call renders the screen
/// and writes "NN-name.png", numbered from 01 in the order taken, and prints the file's path.
/// With a report, each picture written joins it.
std::function<void(const std::string& name)> ScreenShotsInto(const std::string& folder, RunReport* report = nullptr);
