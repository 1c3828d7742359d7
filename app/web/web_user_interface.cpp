#include "app/web/web_user_interface.h"

#include <string>

// web_bridge.js: each hands the page one text of its kind.
extern "C" {
void pixanote_web_say(int kind, const char* text, int length);
}

namespace pixanote {

namespace {

// The kinds the page tells apart (page.js knows them by these numbers).
enum class Said { Log = 0, Message = 1, Failure = 2, Progress = 3, Beep = 4 };

void Say(Said kind, std::string_view text) {
    pixanote_web_say(static_cast<int>(kind), text.data(), static_cast<int>(text.size()));
}

}  // namespace

void WebUserInterface::AppendLog(std::string_view line) {
    // One entry a line, as the window's log pane shows it.
    Say(Said::Log, AsOneLine(line));
}

void WebUserInterface::ShowMessage(std::string_view text) {
    Say(Said::Message, text);
}

void WebUserInterface::ReportFailure(std::string_view text) {
    Say(Said::Failure, text);
}

std::optional<std::string> WebUserInterface::ChooseFile(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> WebUserInterface::ChooseFolder(std::string_view, const std::string&) {
    return std::nullopt;
}

void WebUserInterface::Beep() {
    Say(Said::Beep, {});
}

void WebUserInterface::ShowProgress(std::string_view text) {
    Say(Said::Progress, AsOneLine(text));
}

}  // namespace pixanote
