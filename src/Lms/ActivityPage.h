#pragma once

#include "Lms/Site.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Internal to the server: the activity page that a learner opens in a browser.
namespace Lms {

struct ActivityPageView {
    ActivityRecord activity;
    std::string courseName;
    std::string username;       // typed in, shown again after a refused sign-in
    std::string message;        // a refusal to show above the form
    std::string learnerName;    // signed in when not empty
    std::string qrCodePng;      // the login payload's QR code
    std::string qrLoginKey;     // the payload's key, used up by the sign-out button
    std::vector<std::pair<std::int64_t, std::vector<Track>>> attempts;
};

/// The page as HTML: the sign-in form, or once signed in the QR code, the sign-out button
/// and the attempts. Every text from the data is escaped.
std::string RenderActivityPage(const ActivityPageView& view);

/// A plain page with a title and one line of text.
std::string RenderMessagePage(std::string_view title, std::string_view text);

}  // namespace Lms
