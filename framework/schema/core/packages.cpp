#include "framework/schema/core/packages.h"

#include "framework/schema/core/schema.h"

namespace kivo::schema {
namespace {

struct DefaultPackage {
    const char* baseName;
    const char* title;
    const char* tables;
};

/// The default packages in their order, each with the base names of its tables.
constexpr DefaultPackage defaultPackages[] = {
    {"ZEM_OBJECTS", "Земельные объекты",
     "UCHASTKI;QUARTALS;UCH_PARTS;RIGHTS;ZEM_DELA;RIGHTDOCS;DOCUMENTS;SUBJECTS;UCH_INV;"
     "UCH_NOUPDATE;ZEMDELADOCS;UCHASTKIDOCS;DOCUMENTDOCS;ZEM_OBJECTS;UCHASTKIHIST;UCH_PARTSHIST;"
     "RIGHTSHIST;UCH_OBJECTSHIST;UCHASTKIDOCSHIST;UCH_UCHHIST;RIGHTDOCSHIST;UCHARCH_UCHARCH;"
     "EXTUCHUSE;EXTUCHUSESIGN;LESREPAIR;BORDER_SERVITUT;UCH_PARTS_OZU;UCH_PARTS_OZUHIST;"
     "UCH_SEISMIC_WORK;SZZ;INV_PROJECT;UCH_FOR_KUHIST"},
    {"NULLTAB", "Пустые таблицы",
     "UCH_OBJECTS;LESTICKETS;PEOPLES;KATZEM;UCH_EGRZ;PROJECTPLAN;UCHNOUPDOCS;UCH_PLAIN_RETURN"},
    {"PIR", "ПИР",
     "SEL_ACTS;survey;SURVEYCOORDS;ZEMPROJECTS;SEL_ACTS_FIXED;survey_fixed;SEL_ACTS_PREPARE;"
     "survey_prepare;survey_prepare_proj;survey_proj;sec_terr;BOUNDSSAND;MONUMENTS_IKN;"
     "BORDER_PROJ_PLAN;contour_survey;SURVEY_IKN;survey_concepproj;survey_sr_sand;SEL_ACTSHIST;"
     "CONTUR_ID"},
    {"RASTR", "Растры", "DRSET"},
    {"SPR", "Справочники", "FIELD;LIC_TERR;DEPARTS;ZONE_BORDER;Contractor;BORDER_MO;BORDER_LOCALITY"},
    {"XDOG_OLD", "Хоздоговора старое",
     "STRUCT_DOGOVOR;PAY_KVARTAL;PAY_MON;EXTENDED_PAY;FORMULA_LINK;fin_plan;type_work;tenders;"
     "hoz_doc;date_plan;pays"},
    {"SILVAGEO", "Сильвагео", "LESKVARTAL;LESNICH;LESPAINT;LESTEXT;LESVIDEL;LESVIDEL2;LESVIDEL3;LESZNAK;MAKETS"},
    {"OKS_OLD", "ОКС первично",
     "EXTROADS;EXTROADUCH;EXTWELLUCH;EXTWELL;EXTLEPUCH;EXTLEP;EXTPLATEUCH;EXTPLATE;"
     "OTHER_STRUCTS;MOLS;DEPARTMENTS;BUILDINGS;COMPLEXS;PIPES;PLATFORMS;POWER_LINES;WELLS;"
     "CLUSTERS;ROADS;POWER_SUBST;ROOMS;TANKS;ON_BUILDINGS"},
    {"LESARENDA", "Арендатор лесных участков",
     "Les_Graph_Tables;Les_Uroch;Les_Parcels;Les_Anto_Lots;Les_Anto_Parcels;Les_Orient_Objects;"
     "Les_Folders;Les_Anto;Les_Rent_Contracts;Les_Departs;Les_Anto_Distrib;Les_Anto_TypeOfUse;"
     "Les_Anto_Agents;Les_Anto_Agents_Dlh;Les_Anto_OZU;Les_Anto_Properties;Les_Anto_Locations;"
     "Les_Anto_Subjects;LES_UCH_IO_Les_Anto;Les_Anto_Lots_Structure;Les_Composition_Name;"
     "Les_Rent_TypeOfUse;Les_Rent_Time;Les_Rent_Pay;Les_Rent_Distrib;Les_Wood_Pay;"
     "Les_Rent_Agents;Les_Rent_Agents_Dlh;Les_Subjects;Les_Agents;LES_REQUEST_IO;"
     "Les_Tree_Species;Les_Depart_Agents;Les_Age_Class;Les_Tax;Les_KF_Rent_Rate;LES_UCH_IO;"
     "LES_UCH_IO_TYPE_USE;LES_UCH_IO_UCH;Les_Anto_Infr;Les_Anto_NoInfr;Les_Anto_Sem;"
     "Les_Anto_InParcels;Les_PSPI;Les_Rent_PSPI;Les_Poster;Les_Rent_Poster;Les_Trade_Table"},
    {"ROSREESTR_IO", "Росреестр IO",
     "IOEVENT;IOUSERS;IOCERTIFICATES;IOITEMS;IOITEMS_PORTAL;IOEVENT_PROPERTY;RR_QUERY_QURTALS;"
     "RR_QUERY_QURTALS_ST;XMLSTORAGE;RR_QUERY_UCHASTKI;RR_QUERY_UCHASTKI_ST"},
    {"ROSREESTR", "Росреестр",
     "QUARTALS_ROSREESTR;UCHASTKI_ROSREESTR;SUBPARCELS_ROSREESTR;REALTY_ROSREESTR;"
     "REALTY_ROSREESTR_KEYPAR;REALTY_ROSREESTR_PERUSE;REALTY_ROSREESTR_SUB;REALTY_ROSREESTR_LOC;"
     "BOUND_ROSREESTR;BOUND_ROSREESTR_SUB;BOUND_ROSREESTR_DOCS;BOUND_ROSREESTR_REGIONS;"
     "ZONES_ROSREESTR;ZONES_ROSREESTR_DOCS;ZONES_ROSREESTR_PERUSE;ZONES_ROSREESTR_SUB;"
     "ZONES_ROSREESTR_PERUSE_ANC;SURV_PROJ_ROSREESTR;SURV_PROJ_ROSREESTR_PARS;"
     "SURV_PROJ_ROSREESTR_PARS_SUB;OMS_ROSREESTR"},
    {"TOPO", "Топо",
     "DOR_LINE;LEP_LINE;PROM_POLY;PIPE_POLY;PIPE_LINE;IS_Pipes_old;Pipes_2009_2014;Pipes_2015;"
     "Pipes_2016;Pipes_2017;Pipes_2018;Pipes_2019;Pipes_UET_old;PIPE_UET;LEP_LINE_PS;"
     "DOR_LINE_PS;PIPE_LINE_PS;PLANKROADS;PLANKROADS_SURV;Contour_TsKO_M500;fell_forest_plant;"
     "UCH_FOR_KU"},
    {"UPLAT", "Учёт арендных платежей",
     "PL_Contracts;PL_Charges;PL_Payments;PL_Contractors;PL_TemplateCharges;PL_PaySchedule;"
     "PL_ElementTemplateChar;PL_Transfer;PL_TemplateContragents"},
    {"OKS", "ОКС",
     "ON_CONTRACTORS;ON_OWNERS;ON_MANAGEMENTS;ON_SHOPS;ON_REALTY;ON_REALTYHIST;"
     "ON_REALTY_UCHASTKI_L;ON_REALTYHIST_UCHASTKI_L"},
    {"XDOG", "Хоздоговора",
     "XD_Contracts;XD_Responsibles_Mans;XD_AFE_Num;XD_AFE_Types;XD_Ways_of_choosing;"
     "XD_Type_deals;XD_OKPD2;XD_Purchase_methods;XD_Costs;XD_Budget_items"},
};

const char systemPackage[] = "systempack";

} // namespace

const ClassDescriptor*& jzPackagesClass() {
    static const ClassDescriptor* packages = nullptr;
    return packages;
}

const ClassDescriptor*& jzPackageClass() {
    static const ClassDescriptor* package = nullptr;
    return package;
}

const ClassDescriptor& TjzCustomPackage::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzCustomPackage", &TjzObject::staticDescriptor(), nullptr,
        {
            accessor("IsSystemObject", &TjzCustomPackage::GetIsSystem),
            idProperty(),
            baseNameProperty(),
            titleProperty(),
            accessor("PackageType", &TjzCustomPackage::PackageType, &TjzCustomPackage::SetPackageType,
                     memberNames(TjzPackageType{})),
            accessor("DependentPackagesString", &TjzCustomPackage::GetDependentPackagesString,
                     &TjzCustomPackage::SetDependentPackagesString),
            {.name = "DependentPackages",
             .kind = PropertyKind::Object,
             .object = [](TgxPropertyObject&) -> TgxPropertyObject* { return nullptr; }},
            accessor("VersionString", &TjzCustomPackage::GetVersionString, &TjzCustomPackage::SetVersionString),
        });
    return descriptor;
}

const ClassDescriptor& TjzPackage::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzPackage", &TjzCustomPackage::staticDescriptor(), factoryOf<TjzPackage>,
                                            {});
    return descriptor;
}

void TjzPackage::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzCustomPackage::Create(schema, mode);
    setObjectTypeWork(TjzObjectTypeWork::otwSystem);
}

void TjzPackage::SetObjectNames(const QStringList& names) {
    objectNames_ = names;
    objectNamesSet_.clear();
    for (const QString& name : names)
        objectNamesSet_.insert(UCase(name));
}

const ClassDescriptor& TjzCustomPackages::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzCustomPackages", &TjzObjects::staticDescriptor(), nullptr, {},
                                            collectionOf(&TjzCustomPackage::staticDescriptor));
    return descriptor;
}

const ClassDescriptor& TjzPackages::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzPackages", &TjzCustomPackages::staticDescriptor(),
                                            factoryOf<TjzPackages>, {}, collectionOf(&TjzPackage::staticDescriptor));
    return descriptor;
}

TjzPackage* TjzPackages::AddPackage(const QString& baseName, const QString& title, const QString& names) {
    auto package = std::static_pointer_cast<TjzPackage>(GetNewObject(TjzObjectMode::omTemporary));
    package->SetPackageType(TjzPackageType::ptSystem);
    package->SetBaseName(baseName);
    package->SetTitle(title);
    package->SetObjectNames(names.split(';', Qt::SkipEmptyParts));
    Add(*package);
    return package.get();
}

void TjzPackages::CreateDefaultPackages() {
    for (const DefaultPackage& row : defaultPackages)
        AddPackage(row.baseName, row.title, row.tables);
}

TjzPackage* TjzPackages::GetPackageByRegisterBaseName(const QString& baseName) {
    for (int i = 0; i < GetCount(); ++i)
        if (auto* package = dynamic_cast<TjzPackage*>(GetItem(i)); package && package->namesTable(baseName))
            return package;
    return nullptr;
}

TjzPackage* TjzPackages::GetPackageItem(int index) {
    return dynamic_cast<TjzPackage*>(GetItem(index));
}

TjzObject* TjzPackages::GetMirrorObject(TjzObject& object) {
    return GetItemByBaseName(object.GetBaseName());
}

void TjzPackages::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    // The tables' class comes with the concrete dictionary; the name is registered for the class the schema knows.
    registerSystem(systemPackage, TjzObject::staticDescriptor());
}

void TjzPackages::DoAfterLoad() {
    TjzCustomPackages::DoAfterLoad();
    TjzObject* system = GetItemByBaseName(systemPackage);
    ObjectPtr kept;
    if (!system) {
        kept = GetNewObject(TjzObjectMode::omTemporary);
        auto& package = static_cast<TjzPackage&>(*kept);
        package.SetPackageType(TjzPackageType::ptSystem);
        package.SetVersionString("0.7");
        package.SetBaseName(systemPackage);
        package.SetTitle("Системный пакет");
        Add(package);
        system = &package;
    }
    CreateDefaultPackages();
    TjzCustomSchema* schema = GetSchema();
    if (!schema)
        return;
    for (int r = 0; r < schema->GetRootObjectsCount(); ++r) {
        TjzObjects* root = schema->GetRootObjectItem(r);
        if (root->descriptor().name() == "TjzTables")
            UpdatePackageObjs(*root, static_cast<TjzCustomPackage*>(system));
    }
}

void TjzPackages::UpdatePackageObjs(TjzObjects& tables, TjzCustomPackage* systemPackage) {
    for (int i = 0; i < tables.GetCount(); ++i) {
        TjzObject* table = tables.GetItem(i);
        if (!table)
            continue;
        TjzCustomPackage* package = nullptr;
        if (table->GetIsSystem() && table->PropertyExist("PackageID"))
            package = systemPackage;
        else if (table->descriptor().inheritsName("TjzTable"))
            package = GetPackageByRegisterBaseName(table->GetBaseName());
        else
            continue;
        // The default packages are made anew, with new keys, at every load: a table that was stored with a package
        // key keeps it, so that saving the file again changes nothing.
        if (V2S(table->GetPackageID()).isEmpty())
            table->SetPackage(package);
        else
            table->LinkPackage(package);
    }
}

} // namespace kivo::schema
