/*
 * Builds complete HTML pages as strings, with French wording on the activity page. Head opens the
 * document and its body, and each renderer appends its content and the closing tags. The activity
 * page splits on the learner's name: without one it ends after the sign-in form, with one it goes
 * on to the QR code, the sign-out form and the attempts.
 */
#include "Lms/ActivityPage.h"

#include "Platform/Services/HtmlText.h"

#include <string_view>

namespace Lms {

namespace {

// The pixelated rendering keeps the squares of the QR code sharp when the browser enlarges the
// image.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;max-width:46em;margin:2em auto;padding:0 1em;color:#222}"
    "h1{font-size:1.5em}table{border-collapse:collapse;margin:.5em 0 1.5em}"
    "td,th{border:1px solid #bbb;padding:.25em .6em;text-align:left}"
    ".message{color:#a00}label{display:block;margin:.5em 0}img{image-rendering:pixelated}";

// Leaves the body element open, so every caller must close both body and html.
std::string Head(std::string_view title) {
    return "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(title) +
           "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
}

}  // namespace

std::string RenderActivityPage(const ActivityPageView& view) {
    std::string html = Head(view.activity.name);
    html += "<h1>" + HtmlEscape(view.activity.name) + "</h1>\n<p>" + HtmlEscape(view.courseName) + "</p>\n";
    // An empty name means signed out, and the early return below keeps the code and the attempts
    // off that page.
    if (view.learnerName.empty()) {
        if (!view.message.empty())
            html += "<p class=\"message\">" + HtmlEscape(view.message) + "</p>\n";
        // The typed name goes back into a double-quoted attribute, which relies on HtmlEscape
        // covering that quote as well. The password is not filled in again.
        html += "<form method=\"post\" action=\"view.php?id=" + std::to_string(view.activity.id) + "\">\n"
                "<label>Nom d'utilisateur <input name=\"username\" autocomplete=\"username\" value=\"" +
                HtmlEscape(view.username) + "\" required></label>\n"
                "<label>Mot de passe <input name=\"password\" type=\"password\" "
                "autocomplete=\"current-password\" required></label>\n"
                "<button type=\"submit\">Se connecter</button>\n</form>\n";
        return html + "</body>\n</html>\n";
    }

    html += "<p>Bienvenue " + HtmlEscape(view.learnerName) + "</p>\n";
    // The ten minutes and the single use are only announced here, so this sentence has to change
    // along with the rule itself.
    html += "<h2>Connexion depuis l'application</h2>\n"
            "<p>Scannez ce code avec l'application. Il est valable 10 minutes et une seule fois.</p>\n";
    // The image travels inside the page as a data URL, so the browser makes no second request for
    // it.
    if (!view.qrCodePng.empty())
        html += "<img alt=\"QR code de connexion\" src=\"data:image/png;base64," + Base64(view.qrCodePng) + "\">\n";
    // Signing out uses up the code's key, so the code shown until then logs nobody in.
    html += "<form method=\"post\" action=\"view.php?id=" + std::to_string(view.activity.id) + "\">\n"
            "<input type=\"hidden\" name=\"signout\" value=\"1\">\n";
    // Without a key the form still signs out, but it sends no `qrlogin` field.
    if (!view.qrLoginKey.empty())
        html += "<input type=\"hidden\" name=\"qrlogin\" value=\"" + HtmlEscape(view.qrLoginKey) + "\">\n";
    html += "<button type=\"submit\">Se déconnecter</button>\n</form>\n";
    html += "<h2>Tentatives</h2>\n";
    if (view.attempts.empty())
        html += "<p>Aucune tentative.</p>\n";
    // Attempts and their tracks appear in the order the view holds them; nothing is sorted here.
    for (const auto& [attempt, tracks] : view.attempts) {
        html += "<h3>Tentative " + std::to_string(attempt) + "</h3>\n<table>\n<tr><th>Élément</th><th>Valeur</th></tr>\n";
        for (const Track& track : tracks)
            html += "<tr><td>" + HtmlEscape(track.element) + "</td><td>" + HtmlEscape(track.value) + "</td></tr>\n";
        html += "</table>\n";
    }
    return html + "</body>\n</html>\n";
}

std::string RenderMessagePage(std::string_view title, std::string_view text) {
    return Head(title) + "<h1>" + HtmlEscape(title) + "</h1>\n<p>" + HtmlEscape(text) + "</p>\n</body>\n</html>\n";
}

}  // namespace Lms
