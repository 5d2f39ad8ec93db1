#pragma once

#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/// Reads a play script written inline and runs it on the host to its end (or its failure), within
/// a bound of frames; null when it doesn't read.
inline std::shared_ptr<PlayScript> RunPlayScript(Host& host, const std::string& text, int maxFrames = 600) {
    Result<std::shared_ptr<PlayScript>> script = PlayScript::Parse(text, "test.play.json");
    EXPECT_TRUE(script) << (script ? "" : script.error().ToString());
    if (!script)
        return nullptr;
    (*script)->Attach(host);
    host.RunUntil([&] { return (*script)->IsFinished(); }, maxFrames);
    (*script)->Detach();
    return *script;
}
