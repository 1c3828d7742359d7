#pragma once

// The in-memory INI file. Written by the settings work; see settings_session.h for its use.
namespace pixanote {
class IniFile {};
}  // namespace pixanote
