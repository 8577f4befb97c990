#pragma once

#include "framework/conversion/core/session.h"
#include "framework/xml/xsd_library.h"

#include <functional>
#include <string_view>

namespace kivo {
class TgxCoordSystemManager;
}

/// The processes that convert one kind of registry XML document, and the registries of process and destination
/// classes.
namespace kivo::conversion {

class TgxXMLFileAnalizer;

enum class TgxXMLProcessAnalizeMode { amSAX, amSequence };

struct TgxXMLFileProcessConfig {
    /// Parts that the process must skip.
    TgxXMLParts DisableParts;
};

/// A conversion process. It reads the file twice: a full analysis that fills the file information, and the
/// conversion, which opens and commits session items. Stored as "conversion.inf", its root the class name.
class TgxFileProcess : public TgxInfo {
public:
    explicit TgxFileProcess(TgxConvertManager* manager);
    ~TgxFileProcess() override;
    static const ClassDescriptor& staticDescriptor();

    virtual bool CheckProcess(QString& error);
    virtual QString GetTitle() const { return {}; }
    virtual TgxXMLProcessAnalizeMode GetAnalizeMode() const { return TgxXMLProcessAnalizeMode::amSequence; }
    virtual xsd::TXSDLibrary* GetXSDLib() { return nullptr; }
    /// Whether the analysis is to read the element whole.
    virtual bool FullAnalizeSeqReadAllNode(XmlNode, const QString&) { return false; }
    /// FullAnalizeSeqReadAllNode as a rule that may be asked on another thread: the analysis then reads ahead.
    /// Empty where the process needs more to decide.
    virtual std::function<bool(XmlNode, const QString&)> FullAnalizeSeqReadAllRule() const { return {}; }
    /// Beside that rule, what the analysis needs of an element that it reads whole, made from the element's bytes on
    /// the reading thread in place of the whole element where it makes anything (as TgxXMLScanner::Digest). Empty
    /// where the analysis takes every element whole.
    virtual std::function<bool(std::string_view, pugi::xml_node)> FullAnalizeSeqDigest() const { return {}; }
    /// Whether the element changed what is shown of the file.
    virtual bool FullAnalizeNode(XmlNode, const QString&) { return false; }
    virtual void UpdateStringInfo(NameValueList& lines);
    /// The conversion loop; false when it was cancelled.
    virtual bool ProcessXmlFile(TgxXMLProcessController& session, TgxXMLFileAnalizer& source);
    virtual bool ProcessXmlReadAllNode(TgxXMLProcessController&, XmlNode, const QString&) { return false; }
    /// ProcessXmlReadAllNode as a rule of the element's header and path alone, which may be asked on another thread:
    /// the conversion then reads those elements ahead of the process. Empty where the process needs more to decide.
    virtual std::function<bool(XmlNode, const QString&)> ProcessXmlReadAllRule() const { return {}; }
    virtual bool ProcessXmlNode(TgxXMLProcessController&, XmlNode, const QString&) { return false; }
    virtual void PrepareProcessXmlNode(TgxXMLProcessController&) {}
    virtual bool ProcessSessionFind(TgxXMLProcessController& session, TgxXMLProcessSessionItem& item, XmlNode node,
                                    const QString& xpath);
    virtual void Clean(bool /*cleanLastInfo*/) {}
    virtual void Initialize(bool cleanLastInfo) { Clean(cleanLastInfo); }
    virtual void InitXMLInfo(TgxXMLInfo& info) { info.KeyString.clear(); }
    virtual void PrepareUpdateFullInfo() {}
    virtual void AfterUpdateFullInfo();
    virtual bool NededUpdateFullInfo() const { return true; }
    virtual void SetDistinationConfig(TgxXMLProcessDestination&) {}
    /// A new file information of the class the process fills.
    virtual std::unique_ptr<TgxXMLInfo> NewXmlInfo() const;

    /// The manager's analyser's record, or the process's own without a manager.
    TgxXMLInfo& GetXmlInfo();
    const TgxXMLInfo& GetXmlInfo() const { return const_cast<TgxFileProcess*>(this)->GetXmlInfo(); }
    TgxXMLProcessDestination* GetDestination() const;
    QString GetDestinationClass() const;
    TgxConvertManager* Manager() const { return manager_; }

    QString FileName;
    TgxXMLParts XMLParts;
    TgxXMLFileProcessConfig ProcessConfig;

private:
    TgxConvertManager* manager_;
    std::unique_ptr<TgxXMLInfo> ownInfo_;
};

/// A process that follows a schema of the document kind.
class TgxXMLFileProcess : public TgxFileProcess {
public:
    using TgxFileProcess::TgxFileProcess;

    virtual QString GetXSDFileName() const { return {}; }
    virtual void ProcessExternalValues(TgxXMLProcessController&, TgxXMLProcessSessionItem&, XmlNode, const QString&) {}
    xsd::TXSDLibrary* GetXSDLib() override { return XSDLib.get(); }
    /// Loads the schema, once for each file however often it is asked.
    void Initialize(bool cleanLastInfo) override;
    void AfterUpdateFullInfo() override;

    /// An element's text, or an attribute's value for a last step "@name"; empty when there is none.
    static QString GetValueByXpath(XmlNode node, const QString& xpath, bool force = false);

    /// While one lives, the relative paths that GetValueByXpath is asked on this thread of one node share the walk of
    /// the first steps they have in common: for the many paths asked of one record, whose tree stays as it is
    /// meanwhile.
    class SharedWalks {
    public:
        SharedWalks();
        ~SharedWalks();
        SharedWalks(const SharedWalks&) = delete;
        SharedWalks& operator=(const SharedWalks&) = delete;
    };

    std::unique_ptr<xsd::TXSDLibrary> XSDLib;

private:
    QString loadedSchema_;
};

/// What the process registry holds of a class.
struct TgxXMLProcessClass {
    QString name;
    std::function<bool(const TgxXMLInfo&)> SupportClass;
    std::function<std::unique_ptr<TgxFileProcess>(TgxConvertManager*)> Create;
    /// What it takes, as a refusal names it: "кадастровый план территории (extract_cadastral_plan_territory)".
    QString takes;
};

class TgxXMLProcessInfoManager {
public:
    /// A class may be registered more than once; the first registered wins.
    void RegisterInfoClass(TgxXMLProcessClass processClass) { classes_.push_back(std::move(processClass)); }
    const TgxXMLProcessClass* FindClass(const TgxXMLInfo& info) const;
    /// In any letter case.
    const TgxXMLProcessClass* ClassByName(const QString& name) const;
    const std::vector<TgxXMLProcessClass>& classes() const { return classes_; }

private:
    std::vector<TgxXMLProcessClass> classes_;
};
/// The registry of process classes. The plan-of-territory process is registered when it is first asked for.
TgxXMLProcessInfoManager& gxXMLProcessInfoManager();

struct TgxXMLProcessDestinationClass {
    QString name;
    std::function<std::unique_ptr<TgxXMLProcessDestination>(TgxConvertManager*)> Create;
};

class TgxXMLProcessDestinationInfoManager {
public:
    void RegisterInfoClass(TgxXMLProcessDestinationClass destinationClass);
    const std::vector<TgxXMLProcessDestinationClass>& classes() const { return classes_; }
    const TgxXMLProcessDestinationClass* ClassByName(const QString& name) const;

private:
    std::vector<TgxXMLProcessDestinationClass> classes_;
};
TgxXMLProcessDestinationInfoManager& gxXMLDestinationManager();

} // namespace kivo::conversion
