#include "framework/core/code_name.h"

namespace kivo {

CodeName::CodeName(const QString& text) : text_(text) {
    const int at = text.indexOf('=');
    paired_ = at >= 0;
    if (paired_) {
        code_ = text.left(at);
        name_ = text.mid(at + 1);
    }
}

} // namespace kivo
