#include "plan/address/address_dictionaries.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"

namespace kivo {
namespace {

constexpr const char* builtInRegions =
    "01 Республика Адыгея (Адыгея);02 Республика Башкортостан;03 Республика Бурятия;04 Республика Алтай;"
    "05 Республика Дагестан;06 Республика Ингушетия;07 Кабардино-Балкарская Республика;08 Республика Калмыкия;"
    "09 Карачаево-Черкесская Республика;10 Республика Карелия;11 Республика Коми;12 Республика Марий Эл;"
    "13 Республика Мордовия;14 Республика Саха (Якутия);15 Республика Северная Осетия-Алания;"
    "16 Республика Татарстан (Татарстан);17 Республика Тыва;18 Удмуртская Республика;19 Республика Хакасия;"
    "20 Чеченская Республика;21 Чувашская Республика-Чувашия;22 Алтайский край;23 Краснодарский край;"
    "24 Красноярский край;25 Приморский край;26 Ставропольский край;27 Хабаровский край;28 Амурская область;"
    "29 Архангельская область;30 Астраханская область;31 Белгородская область;32 Брянская область;"
    "33 Владимирская область;34 Волгоградская область;35 Вологодская область;36 Воронежская область;"
    "37 Ивановская область;38 Иркутская область;39 Калининградская область;40 Калужская область;"
    "41 Камчатский край;42 Кемеровская область;43 Кировская область;44 Костромская область;45 Курганская область;"
    "46 Курская область;47 Ленинградская область;48 Липецкая область;49 Магаданская область;50 Московская область;"
    "51 Мурманская область;52 Нижегородская область;53 Новгородская область;54 Новосибирская область;"
    "55 Омская область;56 Оренбургская область;57 Орловская область;58 Пензенская область;59 Пермский край;"
    "60 Псковская область;61 Ростовская область;62 Рязанская область;63 Самарская область;64 Саратовская область;"
    "65 Сахалинская область;66 Свердловская область;67 Смоленская область;68 Тамбовская область;"
    "69 Тверская область;70 Томская область;71 Тульская область;72 Тюменская область;73 Ульяновская область;"
    "74 Челябинская область;75 Забайкальский край;76 Ярославская область;77 Москва;78 Санкт-Петербург;"
    "79 Еврейская автономная область;83 Ненецкий автономный округ;86 Ханты-Мансийский автономный округ - Югра;"
    "87 Чукотский автономный округ;89 Ямало-Ненецкий автономный округ;91 Республика Крым;92 Севастополь;"
    "99 Иные территории, включая город и космодром Байконур;";

struct TypeSource {
    const char* schemas; ///< how the names of the schema files that enumerate the types begin
    const char* builtIn;
};

// In the order of addressLevels.
constexpr TypeSource typeSources[] = {
    {"dDistrict", "р-н Район;у Улус;тер Территория;АО Автономный округ;п Поселение"},
    {"dCity", "г Город;пгт Поселок городского типа;рп Рабочий поселок;кп Курортный поселок;дп Дачный поселок;"
              "с/с Сельсовет;с/п Сельское поселение;с/о Сельский округ;волость Волость;тер Территория;п Поселение"},
    {"dUrbanDistrict", "р-н Район"},
    {"dSovietVillage;dUrbanDistrictSovietVillage", "с/с Сельсовет"},
    {"dInhabitedLocalities", "д Деревня;с Село;п Поселок;г Город;пгт Поселок городского типа;рп Рабочий поселок;"
                             "дп Дачный поселок;х Хутор;ст-ца Станица;аул Аул;сл Слобода;ст Станция;мкр Микрорайон;"
                             "нп Населенный пункт;снт Садовое товарищество;тер Территория;массив Массив"},
    {"dPlanningElement", "тер Территория;мкр Микрорайон;кв-л Квартал;снт Садовое товарищество;днп Дачное партнерство;"
                         "гск Гаражный кооператив;промзона Промышленная зона;парк Парк"},
    {"dStreets", "ул Улица;пер Переулок;пр-кт Проспект;проезд Проезд;б-р Бульвар;наб Набережная;пл Площадь;ш Шоссе;"
                 "аллея Аллея;туп Тупик;тракт Тракт;дор Дорога;линия Линия;км Километр;кв-л Квартал;мкр Микрорайон;"
                 "тер Территория;снт Садовое товарищество"},
    {"dLocationLevel1;dLocation_", "д Дом;уч Участок;вл Владение;сооружение Сооружение;бокс Бокс;в/ч Войсковая часть"},
    {"dLocationLevel2;dLocation_", "корп Корпус;строение Строение;сооружение Сооружение;гараж Гараж;бокс Бокс"},
    {"dLocationLevel3;dLocation_", "строен Строение;корп Корпус;блок Блок;литера Литера"},
    {"dApartment", "кв Квартира;пом Помещение;к Комната;бокс Бокс"},
};
static_assert(std::size(typeSources) == addressLevels.size());

std::vector<AddressTerm> enumerationOf(const QString& schemaFile) {
    std::vector<AddressTerm> terms;
    try {
        const XmlDocument schema = XmlDocument::load(schemaFile);
        for (const XmlNode& item : schema.root().select(".//*[local-name()='enumeration']"))
            terms.push_back({item.attr("value"), Trim(item.firstChild().firstChild().text())});
    } catch (const EgxException&) {
        // Validation reports a damaged schema; an address can be entered without it.
    }
    return terms;
}

std::vector<AddressTerm> readTerms(const QStringList& schemaFiles, const TypeSource& source) {
    for (const QString& prefix : StrToList(source.schemas, ";")) {
        for (const QString& file : schemaFiles) {
            if (!ExtractFileName(file).startsWith(prefix, Qt::CaseInsensitive))
                continue;
            if (auto terms = enumerationOf(file); !terms.empty())
                return terms;
        }
    }
    std::vector<AddressTerm> terms;
    for (const QString& item : StrToList(source.builtIn, ";"))
        terms.push_back({textBefore(item, " "), textAfter(item, " ")});
    return terms;
}

} // namespace

AddressDictionaries::AddressDictionaries(const QString& schemaFolder) {
    const QStringList files = schemaFolder.isEmpty() ? QStringList() : listFiles(schemaFolder, ".xsd", true);
    regions_ = readTerms(files, {"dRegionsRF", builtInRegions});
    for (size_t level = 0; level < types_.size(); ++level)
        types_[level] = readTerms(files, typeSources[level]);
}

const AddressDictionaries& AddressDictionaries::of(const QString& schemaFolder) {
    static std::map<QString, AddressDictionaries> read;
    auto found = read.find(schemaFolder);
    if (found == read.end())
        found = read.emplace(schemaFolder, AddressDictionaries(schemaFolder)).first;
    return found->second;
}

QString AddressDictionaries::regionName(const QString& code) const {
    const auto region = std::ranges::find(regions_, code, &AddressTerm::code);
    return region == regions_.end() ? QString() : region->name;
}

} // namespace kivo
