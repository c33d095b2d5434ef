/*
 * Gives the shell's message variant its copying, moving, destruction and equality.
 */
#include "ui/shell_message.hpp"

namespace brimlet {

ShellMessage::ShellMessage(const ShellMessage&) = default;
ShellMessage::ShellMessage(ShellMessage&&) noexcept = default;
ShellMessage& ShellMessage::operator=(const ShellMessage&) = default;
ShellMessage& ShellMessage::operator=(ShellMessage&&) noexcept = default;
ShellMessage::~ShellMessage() = default;

bool operator==(const ShellMessage& a, const ShellMessage& b) {
    // Equal means the same case with equal content; uncast operands would lead back into this
    // operator.
    return static_cast<const ShellMessageVariant&>(a) == static_cast<const ShellMessageVariant&>(b);
}

}  // namespace brimlet
