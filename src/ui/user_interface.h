// What the program asks of the person in front of it: message boxes, the save-file dialog and
// the screen cursor. The windows call these through this interface so that a test can answer
// them without a person.
#pragma once

#include <optional>
#include <string>

namespace rigmeter {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

struct SaveFileRequest {
    std::string title;
    std::string defaultExtension;  // without the dot
    std::string filter;            // "Description|*.ext" pairs joined by "|"
    std::string initialFileName;
    bool promptBeforeOverwrite = true;
    bool hideReadOnly = true;
    bool resizable = true;
};

enum class ScreenCursor { Default, Hourglass };

class UserInterface {
public:
    virtual ~UserInterface() = default;
    // Shows a modal message box centred on the screen and returns the button pressed.
    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
    // The chosen file name, or nothing when the user cancels.
    virtual std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) = 0;
    // Sets the cursor shown over the program's windows; returns the one it replaces.
    virtual ScreenCursor SetScreenCursor(ScreenCursor cursor) = 0;
};

// Shows the hourglass for its lifetime and then puts the previous cursor back, however the
// scope is left.
class HourglassCursor {
public:
    explicit HourglassCursor(UserInterface& ui) : ui_(ui), previous_(ui.SetScreenCursor(ScreenCursor::Hourglass)) {}
    ~HourglassCursor() { ui_.SetScreenCursor(previous_); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    UserInterface& ui_;
    ScreenCursor previous_;
};

}  // namespace rigmeter
