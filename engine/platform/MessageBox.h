#pragma once
// A message box with one button.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine
{

class MessageBox
{
public:
    virtual ~MessageBox() = default;

    // Shows `message` under `title` and returns when the box is dismissed (or at once where the box
    // does not block).
    virtual void show(const std::string& message, const std::string& title) = 0;

    // This service's section of the state dump: [{t, title, message}].
    virtual nlohmann::json toJson() const = 0;
};

struct MessageBoxRecord
{
    double t = 0;
    std::string title;
    std::string message;
};

// Shows nothing and records every box.
class RecordingMessageBox : public MessageBox
{
public:
    void show(const std::string& message, const std::string& title) override;
    nlohmann::json toJson() const override;

    const std::vector<MessageBoxRecord>& boxes() const { return boxes_; }

private:
    std::vector<MessageBoxRecord> boxes_;
};

} // namespace engine
