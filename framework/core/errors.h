#pragma once

#include <QString>

#include <exception>

namespace kivo {

/// The base of every failure that has a message for the user.
class EgxException : public std::exception {
public:
    explicit EgxException(const QString& message) { setMessage(message); }

    QString message() const { return QString::fromUtf8(utf8_); }
    void setMessage(const QString& message) { utf8_ = message.toUtf8(); }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QByteArray utf8_;
};

/// A failure of the common routines: files, XML, archives, processes.
class EgxCommonException : public EgxException {
public:
    using EgxException::EgxException;
};

/// A text that is not the number or date it should be.
class EConvertError : public EgxException {
public:
    using EgxException::EgxException;
};

/// The silent abort: the user cancelled, and the command ends without a message.
/// Deliberately no std::exception, so that handlers which report errors let it pass.
struct EAbort {};

/// The message of any exception.
QString errorText(const std::exception& error);

/// Inside a handler: raises `error` again, of its own class, with `context` before its message.
[[noreturn]] void ReRaise(EgxException& error, const QString& context);

/// The system's text for the calling thread's last error.
QString GetLastErrorEx();

} // namespace kivo
