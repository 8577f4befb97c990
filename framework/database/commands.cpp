#include "framework/database/commands.h"

#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/database/provider_core.h"
#include "framework/database/sql_handler.h"
#include "framework/schema/core/collection.h"
#include "framework/schema/core/errors.h"
#include "framework/schema/core/schema.h"

namespace kivo::db {

using namespace kivo::schema;

void TjzAppledObjects::AddAppliedObject(TjzCustomObject& object) {
    if (set_.contains(&object))
        return;
    set_.insert(&object);
    items_.push_back(&object);
}

void TjzAppledObjects::AddAppliedObject(TjzObjects& objects) {
    for (int i = 0; i < objects.GetCount(); ++i)
        if (TjzObject* object = objects.GetItem(i))
            AddAppliedObject(*object);
}

void TjzAppledObjects::Clear() {
    items_.clear();
    set_.clear();
}

TjzDBCustomCommand::TjzDBCustomCommand(TjzDBCustomProvider* provider, TjzDBCustomHandler* handler,
                                       TjzCustomObjectArray objects, TjzDBCommandElementType elementType)
    : TjzProviderCommand(provider), handler_(handler), objects_(std::move(objects)), elementType_(elementType) {}

TjzDBCustomProvider* TjzDBCustomCommand::Provider() const {
    return static_cast<TjzDBCustomProvider*>(TjzProviderCommand::Provider());
}

void TjzDBCustomCommand::SetCommandSQL(const QString& text) {
    if (text.trimmed().isEmpty())
        SchemaError("Ошибка: Строка команды не должна быть пустой! " +
                    (handler_ ? handler_->descriptor().name() : QString()));
}

QString TjzDBCustomCommand::GetVisibleSQL() const {
    if (visible_.isEmpty())
        return GetCommandSQL();
    QString text;
    for (const QString& line : visible_)
        text += line + "\r\n";
    return text;
}

bool TjzDBCustomCommand::Execute(bool async) {
    (void)async;
    executed_ = true;
    if (onBeforeExecute_)
        onBeforeExecute_(*this);
    return false;
}

void TjzDBCustomCommand::ExecuteComplite() {
    if (onExecuteComplite_)
        onExecuteComplite_(*this);
}

bool TjzDBCustomCommand::IsObjectCommand(const TjzCustomObject& object) const {
    return std::find(objects_.begin(), objects_.end(), &object) != objects_.end();
}

void TjzDBCustomCommand::SetStreamParameter(const QString& name, const QByteArray& stream) {
    if (TjzDBCustomProvider* provider = Provider())
        provider->SetStreamParameter(*this, name, stream);
}

void TjzDBCustomCommand::SetGlyphParameter(const QString& name, const QByteArray& bitmap) {
    if (TjzDBCustomProvider* provider = Provider())
        provider->SetGlyphParameter(*this, name, bitmap);
}

void TjzDBCustomCommand::SetTextParameter(const QString& name, const QString& text) {
    if (TjzDBCustomProvider* provider = Provider())
        provider->SetTextParameter(*this, name, text);
}

TjzDBCustomCommands::TjzDBCustomCommands(TjzDBCustomProvider* provider)
    : provider_(provider), processStatus_(std::make_unique<TjzProcessStatus>()) {}

TjzDBCustomCommands::~TjzDBCustomCommands() = default;

int TjzDBCustomCommands::IndexOf(const TjzDBCustomCommand& command) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &command)
            return static_cast<int>(i);
    return -1;
}

TjzDBCustomCommand& TjzDBCustomCommands::Add(TjzDBCustomHandler* handler, const TjzCustomObjectArray& objects,
                                             TjzDBCommandStageType stage, TjzDBCommandElementType elementType) {
    std::unique_ptr<TjzDBCustomCommand> command = GetCommandClass(handler, objects, elementType);
    command->SetCommandStageType(stage);
    command->SetOnExecuteComplite([this](TjzDBCustomCommand& done) { ExecuteCommandComplite(done); });
    command->SetOnBeforeExecute([this](TjzDBCustomCommand& started) { BeforeExecuteCommand(started); });
    items_.push_back(std::move(command));
    TjzDBCustomCommand& added = *items_.back();
    DoAddCommand(added);
    return added;
}

TjzDBCustomCommand& TjzDBCustomCommands::Add() {
    return Add(nullptr, {}, TjzDBCommandStageType::cstAny, TjzDBCommandElementType::cetCommand);
}

TjzDBCustomCommand& TjzDBCustomCommands::AddComment(TjzDBCustomHandler* handler, const TjzCustomObjectArray& objects,
                                                    TjzDBCommandStageType stage, const QString& comment) {
    TjzDBCustomCommand& command = Add(handler, objects, stage, TjzDBCommandElementType::cetComment);
    command.VisibleSQL() = QStringList{comment};
    return command;
}

TjzDBCustomCommand& TjzDBCustomCommands::AddComment(TjzDBCommandStageType stage, const QString& comment) {
    return AddComment(nullptr, {}, stage, comment);
}

void TjzDBCustomCommands::Clear() {
    metaApplied_.Clear();
    dataApplied_.Clear();
    saveErrors_.clear();
    items_.clear();
}

void TjzDBCustomCommands::ClearExecutedStatus() {
    for (auto& command : items_)
        command->SetExecuted(false);
}

bool TjzDBCustomCommands::Execute(bool async) {
    asyncExecuted_ = async;
    ++executeCount_;
    processStatus_->SetStageCount(1);
    TjzProcessStatusElement* stage = processStatus_->GetStage(0);
    stage->SetTickCount(Count());
    processStatus_->SetActiveStage(*stage);
    if (async) {
        if (!items_.empty())
            return items_.front()->Execute(true);
        return true;
    }
    struct Finish {
        TjzDBCustomCommands& script;
        ~Finish() {
            script.DoExeciteComplite();
            script.executed_ = true;
        }
    } finish{*this};
    // Indexed, since a command may add further ones while it runs.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        stage->SetPosition(static_cast<int>(i));
        if (!items_[i]->Execute(false))
            return false;
    }
    return true;
}

void TjzDBCustomCommands::ExecuteCommandComplite(TjzDBCustomCommand& command) {
    const int index = IndexOf(command);
    if (index < 0)
        return;
    // Only a chain started asynchronously goes on from here: a synchronous run starts every command itself, and
    // starting the next one again would run statements twice.
    if (!asyncExecuted_)
        return;
    if (index + 1 < Count()) {
        items_[index + 1]->Execute(asyncExecuted_);
        return;
    }
    executed_ = true;
    DoExeciteComplite();
}

void TjzDBCustomCommands::DoBeforeExeciteCommand(TjzDBCustomCommand& command) {
    if (onBeforeExecuteCommand_)
        onBeforeExecuteCommand_(command);
}

void TjzDBCustomCommands::DoAddCommand(TjzDBCustomCommand& command) {
    if (onAddCommand_)
        onAddCommand_(command);
}

void TjzDBCustomCommands::DoExeciteComplite() {
    if (onExecuteComplite_)
        onExecuteComplite_(*this);
}

bool TjzDBCustomCommands::HasErrorCommand() const {
    for (const auto& command : items_)
        if (!command->SkipError() && !command->LastError().isEmpty())
            return true;
    return false;
}

void TjzDBCustomCommands::ErrorToList(QStringList& list) const {
    for (const auto& command : items_)
        if (!command->LastError().isEmpty())
            list << command->LastError();
}

void TjzDBCustomCommands::SetSkipError() {
    for (auto& command : items_)
        command->SetSkipError(true);
}

bool TjzDBCustomCommands::ObjectHasCommand(const TjzCustomObject& object) const {
    for (const auto& command : items_)
        if (command->IsObjectCommand(object))
            return true;
    return false;
}

void TjzDBCustomCommands::GetTextStrings(QStringList& list) const {
    for (const auto& command : items_) {
        QString text = command->GetVisibleSQL();
        if (!text.isEmpty())
            text += EOsql;
        list << text;
    }
}

QString TjzDBCustomCommands::GetText() const {
    QStringList list;
    GetTextStrings(list);
    QString text;
    for (const QString& entry : list)
        text += entry + '\n';
    return text;
}

void TjzDBCustomCommands::SaveToFile(const QString& fileName) const {
    QStringList list;
    GetTextStrings(list);
    writeLines(fileName, list, TextEncoding::Ansi);
}

void TjzDBCustomCommands::LoadFromFile(const QString& fileName, bool multiCommand) {
    QString text = decodeText(readFile(fileName));
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (multiCommand) {
        for (const QString& line : lines)
            Add().SetCommandSQL(line);
        return;
    }
    QString whole;
    for (const QString& line : lines)
        whole += line + "\r\n";
    Add().SetCommandSQL(whole);
}

} // namespace kivo::db
