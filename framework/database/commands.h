#pragma once

#include "framework/core/errors.h"
#include "framework/schema/core/progress.h"
#include "framework/schema/core/provider.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kivo::schema {
class TjzCustomObject;
class TjzObjects;
} // namespace kivo::schema

/// Scripts of SQL commands: what a save, a generation or an analysis writes, shown, saved to a file, read back and
/// run one command after the other, synchronously or chained through completion events.
namespace kivo::db {

class TjzDBCustomProvider;
class TjzDBCustomHandler;
class TjzDBCustomCommands;

/// An operation that a database system's class must supply was called on a base that has none.
class EAbstractError : public EgxException {
public:
    explicit EAbstractError(const QString& operation)
        : EgxException(Format("Операция %s не реализована для этой СУБД.", operation)) {}
};

enum class TjzDBCommandElementType : std::uint8_t { cetCommand, cetComment };
enum class TjzDBCommandStageType : std::uint8_t { cstMetaData, cstObject, cstView, cstGrant, cstAny };

class TjzDBCustomCommand;
using TjzDBCommandEvent = std::function<void(TjzDBCustomCommand&)>;
using TjzDBCommandsEvent = std::function<void(TjzDBCustomCommands&)>;
using TjzCustomObjectArray = std::vector<schema::TjzCustomObject*>;

/// The objects whose statements a script already holds, in the order they came; compared by identity.
class TjzAppledObjects {
public:
    void AddAppliedObject(schema::TjzCustomObject& object);
    /// Every item of the collection, in its order.
    void AddAppliedObject(schema::TjzObjects& objects);
    void Add(schema::TjzCustomObject& object) { AddAppliedObject(object); }
    bool ObjectApplied(const schema::TjzCustomObject& object) const { return set_.contains(&object); }
    bool Exist(const schema::TjzCustomObject& object) const { return ObjectApplied(object); }
    int Count() const { return static_cast<int>(items_.size()); }
    schema::TjzCustomObject* GetItems(int index) const { return items_.at(index); }
    void Clear();

private:
    std::vector<schema::TjzCustomObject*> items_;
    QSet<const schema::TjzCustomObject*> set_;
};

/// One statement or one comment of a script, with the stage it belongs to, the handler and objects it was made for,
/// and the visible form that a shown or saved script holds.
class TjzDBCustomCommand : public schema::TjzProviderCommand {
public:
    TjzDBCustomCommand(TjzDBCustomProvider* provider, TjzDBCustomHandler* handler, TjzCustomObjectArray objects,
                       TjzDBCommandElementType elementType);

    TjzDBCustomProvider* Provider() const;
    TjzDBCustomHandler* Handler() const { return handler_; }
    const TjzCustomObjectArray& JZObject() const { return objects_; }
    TjzDBCommandElementType ElementType() const { return elementType_; }
    TjzDBCommandStageType CommandStageType() const { return stage_; }
    void SetCommandStageType(TjzDBCommandStageType value) { stage_ = value; }
    bool Executed() const { return executed_; }
    void SetExecuted(bool value) { executed_ = value; }
    bool SkipError() const { return skipError_; }
    void SetSkipError(bool value) { skipError_ = value; }
    bool RaizeError() const { return raizeError_; }
    void SetRaizeError(bool value) { raizeError_ = value; }
    const QString& LastError() const { return lastError_; }
    void SetLastError(const QString& value) { lastError_ = value; }
    QStringList& VisibleSQL() { return visible_; }
    const QStringList& VisibleSQL() const { return visible_; }
    void SetOnBeforeExecute(TjzDBCommandEvent event) { onBeforeExecute_ = std::move(event); }
    void SetOnExecuteComplite(TjzDBCommandEvent event) { onExecuteComplite_ = std::move(event); }

    /// The statement as the database system's command holds it.
    virtual QString GetCommandSQL() const = 0;
    /// Refuses a blank text; a database system's command keeps it.
    virtual void SetCommandSQL(const QString& text);
    QString SQLText() const override { return GetCommandSQL(); }
    QString GetSQLText() const { return GetCommandSQL(); }
    void SetSQLText(const QString& value) override { SetCommandSQL(value); }
    QString CommandSQLText() const { return GetCommandSQL(); }
    /// The visible lines, each followed by CR LF; the statement itself when there are none.
    QString GetVisibleSQL() const;
    QString VisibleSQLText() const { return GetVisibleSQL(); }
    /// The base marks the command started, tells who listens and answers false; a database system's command runs
    /// its statement and tells the completion event.
    bool Execute(bool async) override;
    bool IsObjectCommand(const schema::TjzCustomObject& object) const;

    /// Values handed to the provider, which binds them to this command.
    void SetStreamParameter(const QString& name, const QByteArray& stream);
    void SetGlyphParameter(const QString& name, const QByteArray& bitmap);
    void SetTextParameter(const QString& name, const QString& text);

protected:
    /// Fires the completion event; the command's own execution calls it when it is done.
    void ExecuteComplite();

private:
    TjzDBCustomHandler* handler_;
    TjzCustomObjectArray objects_;
    QStringList visible_;
    bool skipError_ = false;
    TjzDBCommandElementType elementType_;
    TjzDBCommandStageType stage_ = TjzDBCommandStageType::cstAny;
    bool raizeError_ = true;
    TjzDBCommandEvent onBeforeExecute_;
    QString lastError_;
    bool executed_ = false;
    TjzDBCommandEvent onExecuteComplite_;
};

/// A script: the commands in the order they run, two lists of the objects already written, and the progress of a
/// run. It owns its commands.
class TjzDBCustomCommands {
public:
    explicit TjzDBCustomCommands(TjzDBCustomProvider* provider);
    virtual ~TjzDBCustomCommands();
    TjzDBCustomCommands(const TjzDBCustomCommands&) = delete;
    TjzDBCustomCommands& operator=(const TjzDBCustomCommands&) = delete;

    TjzDBCustomProvider* Provider() const { return provider_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TjzDBCustomCommand& GetItem(int index) const { return *items_.at(index); }
    TjzDBCustomCommand& operator[](int index) const { return GetItem(index); }
    TjzDBCustomCommand* GetLastCommand() const { return items_.empty() ? nullptr : items_.back().get(); }
    int IndexOf(const TjzDBCustomCommand& command) const;
    bool Recursive() const { return recursive_; }
    void SetRecursive(bool value) { recursive_ = value; }
    schema::TjzProcessStatus& ProcessStatus() { return *processStatus_; }
    TjzAppledObjects& MetaAppliedObjects() { return metaApplied_; }
    TjzAppledObjects& DataAppliedObjects() { return dataApplied_; }
    bool AsyncExecuted() const { return asyncExecuted_; }
    void SetAsyncExecuted(bool value) { asyncExecuted_ = value; }
    bool Executed() const { return executed_; }
    int ExecuteCount() const { return executeCount_; }
    void SetOnBeforeExecuteCommand(TjzDBCommandEvent event) { onBeforeExecuteCommand_ = std::move(event); }
    void SetOnExecuteComplite(TjzDBCommandsEvent event) { onExecuteComplite_ = std::move(event); }
    void SetOnAddCommand(TjzDBCommandEvent event) { onAddCommand_ = std::move(event); }
    /// What could not be written into the script while it was filled, one line per object; a save with any of
    /// them fails, and its objects stay modified.
    QStringList& SaveErrors() { return saveErrors_; }
    const QStringList& SaveErrors() const { return saveErrors_; }

    /// Appends a command of the class that the database system uses for that handler and those objects.
    TjzDBCustomCommand& Add(TjzDBCustomHandler* handler, const TjzCustomObjectArray& objects,
                            TjzDBCommandStageType stage, TjzDBCommandElementType elementType);
    /// A command without handler or objects, of any stage.
    virtual TjzDBCustomCommand& Add();
    TjzDBCustomCommand& AddComment(TjzDBCustomHandler* handler, const TjzCustomObjectArray& objects,
                                   TjzDBCommandStageType stage, const QString& comment);
    TjzDBCustomCommand& AddComment(TjzDBCommandStageType stage, const QString& comment);
    /// Empties both lists of applied objects and frees every command; the execution count stays.
    virtual void Clear();
    void ClearExecutedStatus();
    /// Runs the commands. Synchronously each in turn until one answers false (the result); asynchronously the first
    /// one, and each completion starts the next.
    virtual bool Execute(bool async);
    bool HasErrorCommand() const;
    void ErrorToList(QStringList& list) const;
    /// Every command's error no longer counts.
    void SetSkipError();
    bool ObjectHasCommand(const schema::TjzCustomObject& object) const;
    /// The visible text of every command with ";" appended, each followed by a line feed.
    QString GetText() const;
    QString Text() const { return GetText(); }
    virtual void GetTextStrings(QStringList& list) const;
    /// Every entry of the text followed by CR LF, in CP1251; an existing file is replaced.
    void SaveToFile(const QString& fileName) const;
    /// With `multiCommand` every line becomes a command, else the whole text is one.
    void LoadFromFile(const QString& fileName, bool multiCommand);

protected:
    /// The command class of the database system, for a handler and its objects.
    virtual std::unique_ptr<TjzDBCustomCommand> GetCommandClass(TjzDBCustomHandler* handler,
                                                                const TjzCustomObjectArray& objects,
                                                                TjzDBCommandElementType elementType) = 0;
    virtual void DoExeciteComplite();
    /// Every command's completion: the next command of an asynchronous run starts here.
    void ExecuteCommandComplite(TjzDBCustomCommand& command);
    void BeforeExecuteCommand(TjzDBCustomCommand& command) { DoBeforeExeciteCommand(command); }
    void DoBeforeExeciteCommand(TjzDBCustomCommand& command);
    void DoAddCommand(TjzDBCustomCommand& command);

private:
    TjzDBCustomProvider* provider_;
    std::vector<std::unique_ptr<TjzDBCustomCommand>> items_;
    std::unique_ptr<schema::TjzProcessStatus> processStatus_;
    bool recursive_ = false;
    TjzAppledObjects metaApplied_;
    TjzAppledObjects dataApplied_;
    TjzDBCommandsEvent onExecuteComplite_;
    bool executed_ = false;
    bool asyncExecuted_ = false;
    int executeCount_ = 0;
    TjzDBCommandEvent onBeforeExecuteCommand_;
    TjzDBCommandEvent onAddCommand_;
    QStringList saveErrors_;
};

} // namespace kivo::db
