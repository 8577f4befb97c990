#include "framework/conversion/core/manager.h"

#include "framework/conversion/core/scanner.h"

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
    if (manager_.Filename.isEmpty())
        return;
    if (checker_) {
        // The check began with the analysis: a file changed since is checked afresh.
        if (!checker_->IsOf(manager_.Filename))
            checker_ = std::make_unique<TgxXMLChecker>(manager_.Filename);
        // The check tells bytes that are no UTF-8 before the conversion ends.
        if (auto scanner = std::make_unique<TgxXMLScanner>(); scanner->open(manager_.Filename, false)) {
            if (TgxXMLReadAhead::Rule whole = manager_.Process ? manager_.Process->ProcessXmlReadAllRule() : nullptr)
                ahead_ = std::make_unique<TgxXMLReadAhead>(std::move(scanner), std::move(whole), recordBatches);
            else
                scanner_ = std::move(scanner);
            return;
        }
        checker_.reset();
    }
    SeqXmlReader.open(manager_.Filename);
}

void TgxXMLFileAnalizer::Reset() {
    Close();
    checker_.reset();
}

void TgxXMLFileAnalizer::Close() {
    SeqXmlReader.close();
    scanner_.reset();
    if (ahead_) {
        ahead_.reset();
        // What was read ahead lay in memory of the reading thread's own, which no other thread takes again.
        malloc_trim(0);
    }
}

qint64 TgxXMLFileAnalizer::StreamPosition() const {
    return ahead_ ? ahead_->StreamPosition() : scanner_ ? scanner_->StreamPosition() : SeqXmlReader.StreamPosition();
}

bool TgxXMLFileAnalizer::Eof() const {
    return ahead_ ? ahead_->Eof() : scanner_ ? scanner_->Eof() : SeqXmlReader.Eof();
}

bool TgxXMLFileAnalizer::ReadNextChildElementHeader(XmlNode& node, bool& open) {
    if (!scanner_ && !ahead_)
        return SeqXmlReader.ReadNextChildElementHeader(node, open);
    if (ahead_ ? ahead_->ReadNextChildElementHeader(node, open) : scanner_->ReadNextChildElementHeader(node, open))
        return true;
    // What the scanner read is taken once the check has found the same file whole.
    checker_->Wait();
    if (!checker_->IsOf(manager_.Filename))
        throw EgxCommonException(Format("Файл %s изменился во время конвертации.", manager_.Filename));
    return false;
}

XmlNode TgxXMLFileAnalizer::ReadAllChildNodes(XmlNode node) {
    if (ahead_)
        return ahead_->ReadAllChildNodes();
    if (scanner_)
        return scanner_->ReadAllChildNodes();
    SeqXmlReader.ReadAllChildNodes(node);
    return node;
}

void TgxXMLFileAnalizer::RaiseBrokenBefore() {
    if ((scanner_ || ahead_) && checker_)
        checker_->RaiseBrokenBefore(StreamPosition());
}

void TgxXMLFileAnalizer::LeaveScanner() {
    scanner_.reset();
    ahead_.reset();
    if (checker_) {
        try {
            checker_->Wait();
        } catch (const TgxXMLScanner::Unsure&) {
            // the parser, which reads the file next, decides
        }
    }
    checker_.reset();
}

void TgxXMLFileAnalizer::UpdateFirstInfo() {
    XmlInfo->Clean();
    XmlInfo->ExternalFileInfo.AssignTo(manager_.XMLExternalFileInfo);
    XmlInfo->FileName = manager_.Filename;
    XmlInfo->FileSize = SeqXmlReader.StreamSize();
    const XmlNode root = SeqXmlReader.ReadRootElement([&](const QString& target, const QString& content) {
        if (target == "xml-stylesheet")
            XmlInfo->StyleSheetHref = instructionParameter(content, "href");
    });
    if (!root)
        return;
    XmlInfo->RootNodeName = root.name();
    for (const XmlAttribute& attribute : root.attributes())
        XmlInfo->RootAttributes.set(attribute.name, attribute.value);
}

bool TgxXMLFileAnalizer::UpdateFullInfo() {
    TgxFileProcess* process = manager_.Process.get();
    if (!process)
        return false;
    // The scanner reads a plain file several times faster than the parser; the check of the rules of XML, bytes
    // that are no UTF-8 among them, begins beside it for the conversion to wait for. Where the scanner is unsure of
    // a file, a broken one is refused in the check's words, and any other is analysed again by the parser.
    checker_.reset();
    const auto readsWhole = [process](XmlNode node, const QString& at) {
        return process->FullAnalizeSeqReadAllNode(node, at);
    };
    if (auto scanner = std::make_unique<TgxXMLScanner>();
        !manager_.Filename.isEmpty() && scanner->open(manager_.Filename, false)) {
        checker_ = std::make_unique<TgxXMLChecker>(manager_.Filename);
        try {
            // Read ahead on a thread of its own when the process has a rule of what it reads whole.
            if (TgxXMLReadAhead::Rule whole = process->FullAnalizeSeqReadAllRule()) {
                TgxXMLReadAhead ahead(std::move(scanner), std::move(whole), headerBatches);
                // The rule was asked on the reading thread: its answer comes with the element.
                return analyse(
                    *process, [&] { return ahead.Eof(); },
                    [&](XmlNode& node, bool& open) { return ahead.ReadNextChildElementHeader(node, open); },
                    [&](XmlNode, const QString&) { return ahead.HeldWhole(); },
                    [&](XmlNode&) { return ahead.ReadAllChildNodes(); }, [&] { return ahead.NodePathAsString(); },
                    [&] { return ahead.StreamPosition(); });
            }
            return analyse(
                *process, [&] { return scanner->Eof(); },
                [&](XmlNode& node, bool& open) { return scanner->ReadNextChildElementHeader(node, open); }, readsWhole,
                [&](XmlNode&) { return scanner->ReadAllChildNodes(); }, [&] { return scanner->NodePathAsString(); },
                [&] { return scanner->StreamPosition(); });
        } catch (const TgxXMLScanner::Unsure&) {
            const std::unique_ptr<TgxXMLChecker> checker = std::move(checker_);
            CleanUp();
            XmlInfo->Clean();
            UpdateFirstInfo();
            process->Clean(true);
            process->Initialize(true);
            process->InitXMLInfo(*XmlInfo);
            // A file that the check finds broken is refused in the check's words; what it passes or leaves
            // undecided the parser reads.
            try {
                checker->Wait();
            } catch (const TgxXMLScanner::Unsure&) {
            } catch (const EgxException& error) {
                manager_.DoStatusProcedure(error.message(), 0, TgxStatusType::stSetText);
                finishAnalysis(*process);
                throw;
            }
        }
    }
    CleanUp();
    return analyse(
        *process, [&] { return Eof(); },
        [&](XmlNode& node, bool& open) { return ReadNextChildElementHeader(node, open); }, readsWhole,
        [&](XmlNode& node) { return ReadAllChildNodes(node); }, [&] { return SeqXmlReader.NodePathAsString(); },
        [&] { return StreamPosition(); });
}

bool TgxXMLFileAnalizer::analyse(TgxFileProcess& process, const std::function<bool()>& eof,
                                 const std::function<bool(XmlNode&, bool&)>& header,
                                 const std::function<bool(XmlNode, const QString&)>& readsWhole,
                                 const std::function<XmlNode(XmlNode&)>& whole, const std::function<QString()>& path,
                                 const std::function<qint64()>& position) {
    manager_.DoStatusProcedure({}, StreamSize(), TgxStatusType::stSetMax);
    QElapsedTimer sinceRefresh;
    sinceRefresh.start();
    bool cancel = false;
    process.PrepareUpdateFullInfo();
    try {
        XmlNode node;
        bool open = false;
        while (!eof()) {
            if (!header(node, open))
                continue;
            QString at = path();
            if (!at.startsWith('/'))
                at.prepend('/');
            if (!open)
                at += '/' + node.name();
            else if (readsWhole(node, at))
                node = whole(node);
            if (process.FullAnalizeNode(node, at) && sinceRefresh.elapsed() > refreshInterval) {
                manager_.UpdateStringInfo();
                manager_.DoUpdateVisualInfo();
                sinceRefresh.restart();
            }
            manager_.DoStatusProcedure({}, position(), TgxStatusType::stSetPos, cancel);
            if (cancel)
                break;
        }
    } catch (const EgxException& error) {
        manager_.DoStatusProcedure(error.message(), position(), TgxStatusType::stSetText);
        finishAnalysis(process);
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
    const QString path = ahead_     ? ahead_->NodePathAsString()
                         : scanner_ ? scanner_->NodePathAsString()
                                    : SeqXmlReader.NodePathAsString();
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
    XMLFileAnalizer.CleanUp();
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
        error = "Не определён тип файла";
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
    for (;;) {
        Session.BeginProcess();
        XMLFileAnalizer.CleanUp();
        if (ActiveDestination)
            ActiveDestination->InitDestination(Session);
        Process->Initialize(cleanLastInfo);
        Process->PrepareProcessXmlNode(Session);
        try {
            return Process->ProcessXmlFile(Session, XMLFileAnalizer);
        } catch (const TgxXMLScanner::Unsure&) {
            // The check tells what is wrong with the file; when nothing is, the parser converts it from the start.
            XMLFileAnalizer.LeaveScanner();
            Session.EndProcess(false);
        }
    }
}

void TgxConvertManager::FixProcess() {
    if (ActiveDestination)
        ActiveDestination->FixProcess();
}

bool TgxConvertManager::EndProcess(bool completed) {
    XMLFileAnalizer.Close(); // what it read ahead is not held through the commit
    Session.EndProcess(completed);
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
