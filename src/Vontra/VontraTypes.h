#pragma once

/// Registers the task framework's types, the category logger's components and the platform's
/// types with the type registry. Safe to call more than once.
void RegisterVontraTypes();
