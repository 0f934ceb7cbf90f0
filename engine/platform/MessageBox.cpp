/*
 * Keeps each message box as a time-stamped record and lists them as JSON, oldest first.
 */
#include "engine/platform/MessageBox.h"

#include "engine/platform/Services.h"

namespace engine
{

void RecordingMessageBox::show(const std::string& message, const std::string& title)
{
    // The record has the title before the message, the reverse of the parameters.
    boxes_.push_back({serviceTime(), title, message});
}

nlohmann::json RecordingMessageBox::toJson() const
{
    auto list = nlohmann::json::array();
    for (const auto& b : boxes_)
        list.push_back({{"t", b.t}, {"title", b.title}, {"message", b.message}});
    return list;
}

} // namespace engine
