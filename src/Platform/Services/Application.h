#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// Application services: quit, open a URL, the editor-mode flag and the application folders.
/// The host reads the quit request at the end of a frame. Everything here is frame-loop state.
namespace Application {

/// Asks the host to stop after the current frame.
void Quit();
bool IsQuitRequested();
void ClearQuitRequest();

/// Hands a link to the system: each is logged, kept in `OpenedUrls` and handed to the desktop's
/// opener (xdg-open, run without a shell) when there is a desktop session and the opener is
/// installed. Refused with a logged warning (false): links of the schemes file, javascript and
/// data, and text without a scheme (a scheme starts with a letter).
bool OpenURL(std::string_view url);
const std::vector<std::string>& OpenedUrls();

/// True when running in the authoring editor; never on a device. A host setting.
bool isEditor();
void SetEditorMode(bool editor);

/// The application's writable data folder (created on first use).
const std::filesystem::path& persistentDataPath();
void SetPersistentDataPath(std::filesystem::path path);
/// The folder shipped with the application: the project's "StreamingAssets" folder, given by
/// the host. Empty when the host gave none.
const std::filesystem::path& streamingAssetsPath();
void SetStreamingAssetsPath(std::filesystem::path path);
/// Whether files in the streaming-assets folder can be written, as the host says (on a device
/// the folder is part of the installed package and read-only). Writable by default.
bool isStreamingAssetsReadOnly();
void SetStreamingAssetsReadOnly(bool readOnly);

/// A deployment setting by name ("lms.wstoken"): set by the host (`SetSetting`), else read from
/// the environment as VONTRA_ + the name in capitals with "." as "_" (VONTRA_LMS_WSTOKEN); empty
/// when neither has it. Secrets live here, not in scene files.
std::string Setting(std::string_view name);
void SetSetting(std::string_view name, std::string value);
/// A setting that holds a whole number above 0 ("268435456"), or `fallback` when it is unset
/// or holds anything else.
std::uint64_t CountSetting(std::string_view name, std::uint64_t fallback);
/// `text` with every "${name}" (name of letters, digits, "_" and ".") replaced by the setting.
std::string ExpandSettings(std::string_view text);

/// Android runtime permissions. The headless host answers a request at once: granted, unless the
/// setting "permissions.denied" (names separated by commas) lists the permission. Every request
/// is recorded, in order, answered or not.
bool HasUserAuthorization(std::string_view permission);
void RequestUserPermission(std::string_view permission);
const std::vector<std::string>& PermissionRequests();

/// Everything above back to its state when the program started: no settings, permissions,
/// requests, opened links or quit request, the folders found again from the environment. For a
/// program that runs many independent sessions in one process, such as a test program.
void ResetState();

}  // namespace Application
