#include "framework/conversion/core/manager.h"

#include "framework/conversion/processes/cadastral.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/schema/objects/schema.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <malloc.h>

namespace kivo::conversion {
namespace {

constexpr qint64 refreshInterval = 300;
// How many batches may be read ahead: the analysis's are mostly headers, the conversion's records.
constexpr size_t headerBatches = 32;
constexpr size_t recordBatches = 8;

/// The value of one parameter of a processing instruction, without its quotes.
QString instructionParameter(const QString& content, const QString& name) {
    for (const QString& parameter : content.split(' ', Qt::SkipEmptyParts))
        if (parameter.startsWith(name + '='))
            return parameter.mid(name.size() + 1).remove('"').remove('\'');
    return {};
}

} // namespace

// ---- the analyser

TgxXMLFileAnalizer::TgxXMLFileAnalizer(TgxConvertManager& manager)
    : XmlInfo(std::make_unique<TgxXmlInfoRosReestr>()), manager_(manager) {}

TgxXMLFileAnalizer::~TgxXMLFileAnalizer() = default;

void TgxXMLFileAnalizer::CleanUp() {
    Close();
    size_ = GetFileSize(manager_.Filename);
    opening_ = true; // at the first reading, so that a file opened and cleaned up again is not read in vain
}

void TgxXMLFileAnalizer::Reset() {
    Close();
}

void TgxXMLFileAnalizer::Close() {
    opening_ = false;
    scanner_.reset();
    if (ahead_) {
        ahead_.reset();
        // What was read ahead lay in memory of the reading thread's own, which no other thread takes again.
        malloc_trim(0);
    }
}

void TgxXMLFileAnalizer::open(bool judgedWhole, TgxXMLReadAhead::Rule whole, size_t batches,
                              TgxXMLScanner::Digest digest) {
    Close();
    if (manager_.Filename.isEmpty())
        return;
    size_ = GetFileSize(manager_.Filename);
    auto scanner = std::make_unique<TgxXMLScanner>();
    scanner->open(manager_.Filename, judgedWhole);
    if (whole)
        ahead_ = std::make_unique<TgxXMLReadAhead>(std::move(scanner), std::move(whole), batches, std::move(digest));
    else
        scanner_ = std::move(scanner);
}

void TgxXMLFileAnalizer::openForConversion() {
    if (!opening_)
        return;
    opening_ = false;
    open(true, manager_.Process ? manager_.Process->ProcessXmlReadAllRule() : nullptr, recordBatches);
}

qint64 TgxXMLFileAnalizer::StreamPosition() const {
    return ahead_ ? ahead_->StreamPosition() : scanner_ ? scanner_->StreamPosition() : 0;
}

bool TgxXMLFileAnalizer::Eof() const {
    if (opening_)
        return manager_.Filename.isEmpty();
    return ahead_ ? ahead_->Eof() : scanner_ ? scanner_->Eof() : true;
}

bool TgxXMLFileAnalizer::ReadNextChildElementHeader(XmlNode& node, bool& open) {
    openForConversion();
    // The end of a file judged whole comes only once the judge has found it so.
    return ahead_     ? ahead_->ReadNextChildElementHeader(node, open)
           : scanner_ ? scanner_->ReadNextChildElementHeader(node, open)
                      : false;
}

XmlNode TgxXMLFileAnalizer::ReadAllChildNodes(XmlNode node) {
    if (ahead_)
        return ahead_->ReadAllChildNodes();
    return scanner_ ? scanner_->ReadAllChildNodes() : node;
}

void TgxXMLFileAnalizer::RaiseRefusal() {
    if (ahead_)
        ahead_->RaiseRefusal();
    else if (scanner_)
        scanner_->RaiseRefusal();
}

void TgxXMLFileAnalizer::UpdateFirstInfo() {
    XmlInfo->Clean();
    XmlInfo->ExternalFileInfo.AssignTo(manager_.XMLExternalFileInfo);
    XmlInfo->FileName = manager_.Filename;
    XmlInfo->FileSize = GetFileSize(manager_.Filename);
    if (manager_.Filename.isEmpty())
        return;
    // Only the start is read and judged.
    TgxXMLScanner scanner;
    scanner.open(manager_.Filename, false);
    scanner.OnInstruction = [&](const QString& target, const QString& content) {
        if (target == "xml-stylesheet")
            XmlInfo->StyleSheetHref = instructionParameter(content, "href");
    };
    XmlNode root;
    bool open = false;
    if (!scanner.ReadNextChildElementHeader(root, open))
        return;
    XmlInfo->RootNodeName = root.name();
    for (const XmlAttribute& attribute : root.attributes())
        XmlInfo->RootAttributes.set(attribute.name, attribute.value);
}

bool TgxXMLFileAnalizer::UpdateFullInfo() {
    TgxFileProcess* process = manager_.Process.get();
    if (!process)
        return false;
    // Read ahead on a thread of its own when the process has a rule of what it reads whole: the rule was asked on
    // the reading thread, and its answer comes with the element.
    TgxXMLReadAhead::Rule rule = process->FullAnalizeSeqReadAllRule();
    const bool ahead = rule != nullptr;
    open(false, std::move(rule), headerBatches, process->FullAnalizeSeqDigest());
    if (ahead)
        return analyse(*process, [this](XmlNode, const QString&) { return ahead_->HeldWhole(); });
    return analyse(*process,
                   [process](XmlNode node, const QString& at) { return process->FullAnalizeSeqReadAllNode(node, at); });
}

bool TgxXMLFileAnalizer::analyse(TgxFileProcess& process,
                                 const std::function<bool(XmlNode, const QString&)>& readsWhole) {
    manager_.DoStatusProcedure({}, StreamSize(), TgxStatusType::stSetMax);
    QElapsedTimer sinceRefresh;
    sinceRefresh.start();
    bool cancel = false;
    process.PrepareUpdateFullInfo();
    const auto failed = [&](const EgxException& error) {
        manager_.DoStatusProcedure(error.message(), StreamPosition(), TgxStatusType::stSetText);
        finishAnalysis(process);
    };
    try {
        XmlNode node;
        bool open = false;
        while (!Eof()) {
            if (!ReadNextChildElementHeader(node, open))
                continue;
            QString at = ActiveNodePath();
            if (!open)
                at += '/' + node.name();
            else if (readsWhole(node, at))
                node = ReadAllChildNodes(node);
            if (process.FullAnalizeNode(node, at) && sinceRefresh.elapsed() > refreshInterval) {
                manager_.UpdateStringInfo();
                manager_.DoUpdateVisualInfo();
                sinceRefresh.restart();
            }
            manager_.DoStatusProcedure({}, StreamPosition(), TgxStatusType::stSetPos, cancel);
            if (cancel)
                break;
        }
    } catch (const EgxException& error) {
        // A file that is no XML is refused as such, wherever the failure came.
        try {
            RaiseRefusal();
        } catch (const EgxException& refusal) {
            failed(refusal);
            throw;
        }
        failed(error);
        throw;
    }
    finishAnalysis(process);
    return !cancel;
}

void TgxXMLFileAnalizer::finishAnalysis(TgxFileProcess& process) {
    manager_.DoStatusProcedure({}, 0, TgxStatusType::stSetPos);
    process.AfterUpdateFullInfo();
    manager_.UpdateStringInfo();
    manager_.DoUpdateVisualInfo();
}

QString TgxXMLFileAnalizer::ActiveNodePath() const {
    const QString path = ahead_ ? ahead_->NodePathAsString() : scanner_ ? scanner_->NodePathAsString() : QString("/");
    return path.startsWith('/') ? path : '/' + path;
}

// ---- the manager

TgxConvertManager::TgxConvertManager() = default;

TgxConvertManager::~TgxConvertManager() {
    Process.reset(); // before the destinations and the analyser that it refers to
}

void TgxConvertManager::Intialize(const QString& schemaDir, const QString& xsdDir) {
    gxPrint("TgxConvertManager.Intialize start");
    SchemaDir = AddSlash(ExtractFilePath(schemaDir), '/');
    XSDDir = xsdDir;
    // Read as the system reads its own dictionaries: every table with all its fields.
    FDefaultLowSchema = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    FDefaultHighSchema = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    if (!ExtractFileName(schemaDir).isEmpty() && !QFileInfo(schemaDir).isDir()) {
        FDefaultLowSchema->OpenFile(schemaDir);
    } else if (!schemaDir.isEmpty()) {
        gxPrint("Загрузка схем");
        FDefaultLowSchema->OpenFile(resolvePath(schemaDir, "LocalStorageSchema.xml"));
        FDefaultHighSchema->OpenFile(resolvePath(schemaDir, "LocalStorageSchemaFull.xml"));
    }
    for (const TgxXMLProcessDestinationClass& destinationClass : gxXMLDestinationManager().classes())
        if (std::ranges::none_of(Destinations,
                                 [&](const auto& held) { return held->ClassName() == destinationClass.name; }))
            Destinations.push_back(destinationClass.Create(this));
    if (!Destinations.empty() && !ActiveDestination)
        ActiveDestination = Destinations.front().get();
    gxPrint("TgxConvertManager.Intialize stop");
}

schema::TjzSchema* TgxConvertManager::GetSchema() const {
    if (externalSchema_)
        return externalSchema_;
    if (RR_USE_FULL_SCHEMA && FDefaultHighSchema && FDefaultHighSchema->GetActive())
        return FDefaultHighSchema.get();
    return FDefaultLowSchema.get();
}

void TgxConvertManager::SetFilename(const QString& fileName) {
    Filename = fileName;
}

void TgxConvertManager::UpdateInfo(bool fullMode) {
    State = TgxXMLManagerState::msFirstInfo;
    UpdatedFullInfo = false;
    Process.reset();
    XMLFileAnalizer.Reset();
    XMLFileAnalizer.UpdateFirstInfo();
    if (const TgxXMLProcessClass* processClass = gxXMLProcessInfoManager().FindClass(XmlInfo())) {
        Process = processClass->Create(this);
        Process->FileName = Filename;
        Process->Clean(true);
        Process->Initialize(true);
        Process->InitXMLInfo(XmlInfo());
    }
    UpdateStringInfo();
    if (fullMode && Process)
        UpdatedFullInfo = XMLFileAnalizer.UpdateFullInfo();
    if (Process)
        Process->Initialize(false);
}

void TgxConvertManager::UpdateFullInfo() {
    State = TgxXMLManagerState::msFullInfo;
    UpdatedFullInfo = false;
    DoStatusProcedure({}, GetFileSize(Filename), TgxStatusType::stSetMax);
    DoStatusProcedure("Подготовка...", 0, TgxStatusType::stSetText);
    if (Process && Process->GetAnalizeMode() == TgxXMLProcessAnalizeMode::amSequence)
        UpdatedFullInfo = XMLFileAnalizer.UpdateFullInfo();
    DoStatusProcedure({}, 0, TgxStatusType::stSetPos);
    DoStatusProcedure({}, 0, TgxStatusType::stSetText);
}

void TgxConvertManager::UpdateStringInfo() {
    StringInfo.clear();
    const TgxXMLInfo& info = XmlInfo();
    StringInfo.set("Корневой элемент", info.RootNodeName);
    StringInfo.set("Обработчик стиля", info.StyleSheetHref);
    StringInfo.set("Есть локальный обраб. стиля", Str(Variant(info.HasXSLLocalPath())));
    StringInfo.set("Локальный обработчик стиля", info.XSLPathLocalPath());
    if (Process)
        Process->UpdateStringInfo(StringInfo);
}

bool TgxConvertManager::CheckProcess(QString& error) {
    if (!Process) {
        QStringList taken;
        for (const TgxXMLProcessClass& processClass : gxXMLProcessInfoManager().classes())
            if (!processClass.takes.isEmpty())
                taken << processClass.takes;
        error = Format("Не определён тип файла: корневой элемент «%s»", XmlInfo().RootNodeName);
        if (!taken.isEmpty())
            error += ", а принимается " + taken.join(", ");
        error += '.';
        return false;
    }
    if (Process->NededUpdateFullInfo() && !UpdatedFullInfo) {
        error = "Требуется дождаться обработки всего файла";
        return false;
    }
    return Process->CheckProcess(error);
}

bool TgxConvertManager::StartProcess(bool cleanLastInfo) {
    State = TgxXMLManagerState::msConvert;
    LastWarning = {};
    Session.BeginProcess();
    XMLFileAnalizer.CleanUp();
    if (ActiveDestination)
        ActiveDestination->InitDestination(Session);
    Process->Initialize(cleanLastInfo);
    Process->PrepareProcessXmlNode(Session);
    return Process->ProcessXmlFile(Session, XMLFileAnalizer);
}

void TgxConvertManager::FixProcess() {
    if (ActiveDestination)
        ActiveDestination->FixProcess();
}

bool TgxConvertManager::EndProcess(bool completed) {
    XMLFileAnalizer.Close(); // what it read ahead is not held through the commit
    Session.EndProcess(completed);
    LastWarning.DestinationWarning = completed && ActiveDestination && !ActiveDestination->Warnings().isEmpty();
    if (ActiveDestination && completed)
        ActiveDestination->Complite();
    if (completed && OnProcessComplite)
        OnProcessComplite(*this);
    if (ActiveDestination)
        ActiveDestination->Clear();
    Session.CloseTrace();
    DoStatusProcedure({}, 0, TgxStatusType::stSetPos);
    return completed;
}

bool TgxConvertManager::Convert(bool cleanLastInfo) {
    bool completed = false;
    try {
        completed = StartProcess(cleanLastInfo);
    } catch (...) {
        EndProcess(false);
        throw;
    }
    return EndProcess(completed);
}

TgxXMLProcessDestination* TgxConvertManager::ActivateDestination(const QString& className) {
    for (const auto& destination : Destinations)
        if (destination->ClassName() == className)
            return ActiveDestination = destination.get();
    const TgxXMLProcessDestinationClass* destinationClass = gxXMLDestinationManager().ClassByName(className);
    if (!destinationClass)
        return nullptr;
    Destinations.push_back(destinationClass->Create(this));
    return ActiveDestination = Destinations.back().get();
}

void TgxConvertManager::SetProcessDestination(const QString& className) {
    for (const auto& destination : Destinations)
        if (destination->ClassName() == className) {
            ActiveDestination = destination.get();
            return;
        }
}

void TgxConvertManager::addDestination(std::unique_ptr<TgxXMLProcessDestination> destination) {
    Destinations.push_back(std::move(destination));
    ActiveDestination = Destinations.back().get();
}

QString TgxConvertManager::GetActiveProcessCaption() const {
    return Process ? Process->GetTitle() : QString("-");
}

const TgxCoordSystem* TgxConvertManager::UpdateXmlInfoCoordSystem(const QString& key, const TgxGeometryBounds& bounds,
                                                                  TgxXMLInfo& info) {
    return CoordSysLinkManager ? CoordSysLinkManager->UpdateXmlInfoCoordSystem(key, bounds, info) : nullptr;
}

const TgxCoordSystem* TgxConvertManager::FindCoordSystem(const QString& key, const TgxGeometryBounds& bounds,
                                                         TgxXMLInfo& info) {
    return CoordSysLinkManager ? CoordSysLinkManager->FindXmlInfoCoordSystem(key, bounds, info) : nullptr;
}

void TgxConvertManager::DoStatusProcedure(const QString& text, qint64 value, TgxStatusType type, bool& cancel) {
    if (OnStatusProcedure)
        OnStatusProcedure(text, value, type, cancel);
}

void TgxConvertManager::DoStatusProcedure(const QString& text, qint64 value, TgxStatusType type) {
    bool ignored = false;
    DoStatusProcedure(text, value, type, ignored);
}

void TgxConvertManager::DoUpdateVisualInfo() {
    if (OnUpdateVisualInfo)
        OnUpdateVisualInfo();
}

void TgxConvertManager::WriteXML(XmlNode node) const {
    const XmlNode configs = AddOrFindNode(node, "DestinationConfigs");
    for (const auto& destination : Destinations) {
        const XmlNode config = configs.addChild("DestinationConfig");
        config.setAttr("DestinationClass", destination->ClassName());
        destination->Config().WriteXML(config, TgxXMLWriteMode::wmAttrubute);
    }
    if (ActiveDestination)
        node.setAttr("ActiveDestination", ActiveDestination->ClassName());
}

void TgxConvertManager::ReadXML(XmlNode node) {
    const XmlNode configs = AddOrFindNode(node, "DestinationConfigs");
    for (const XmlNode config : configs.children())
        for (const auto& destination : Destinations)
            if (destination->ClassName() == config.attr("DestinationClass"))
                destination->Config().ReadXML(config, TgxXMLWriteMode::wmAttrubute);
    if (node.hasAttr("ActiveDestination")) {
        ActiveDestination = nullptr;
        SetProcessDestination(node.attr("ActiveDestination"));
    }
    if (!ActiveDestination && !Destinations.empty())
        ActiveDestination = Destinations.front().get();
}

} // namespace kivo::conversion
