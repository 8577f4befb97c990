#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <utility>

namespace kivo::test {

inline QString ordinates(std::initializer_list<std::pair<double, double>> points, int firstNumber = 1) {
    QString text = "<spatial_element><ordinates>";
    int number = firstNumber;
    for (const auto& [x, y] : points)
        text += QString("<ordinate><x>%1</x><y>%2</y><ord_nmb>%3</ord_nmb><num_geopoint>%3</num_geopoint>"
                        "<delta_geopoint>0.1</delta_geopoint></ordinate>")
                    .arg(x, 0, 'f', 2)
                    .arg(y, 0, 'f', 2)
                    .arg(number++);
    return text + "</ordinates></spatial_element>";
}

inline QString square(double x, double y, double side, int firstNumber = 1) {
    return ordinates({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}}, firstNumber);
}

inline QString contour(const QString& elements, const QString& more = {}) {
    return "<contour>" + more + "<entity_spatial><sk_id>МСК-50</sk_id><spatials_elements>" + elements +
           "</spatials_elements></entity_spatial></contour>";
}

/// An invented plan with what the real one lacks: three contours, two holes, a construction with base parameters.
/// `north` and `east` move it, as the registry's x and y.
inline QByteArray inventedPlan(double north = 0, double east = 0) {
    const QString parcel =
        "<land_record><object><common_data><type><value>Земельный участок</value></type>"
        "<cad_number>50:21:0100101:25</cad_number></common_data><subtype><value>Многоконтурный</value></subtype>"
        "</object><params><category><type><value>Земли населенных пунктов</value></type></category>"
        "<area><value>1200</value></area></params><cost><value>1000.5</value></cost>"
        "<contours_location><contours>" +
        contour(square(north + 0, east + 0, 100) + square(north + 10, east + 10, 10) +
                    square(north + 50, east + 50, 10),
                "<number_pp>1</number_pp>") +
        contour(square(north + 200, east + 0, 10), "<number_pp>2</number_pp>") +
        contour(square(north + 300, east + 0, 10),
                "<number_pp>3</number_pp><cad_number>50:21:0100101:26</cad_number>") +
        "</contours></contours_location></land_record>";
    const QString construction =
        "<construction_record><object><common_data><type><value>Сооружение</value></type>"
        "<cad_number>50:21:0100101:90</cad_number></common_data></object><params><base_parameters><base_parameter>"
        "<extension>125.5</extension></base_parameter></base_parameters><purpose>линия связи</purpose></params>"
        "<contours>" +
        contour(square(north + 500, east + 500, 5)) + "</contours></construction_record>";
    const QString zone =
        "<zones_and_territories_record><record_info><registration_date>2022-03-18T07:55:36+00:00</registration_date>"
        "</record_info><b_object_zones_and_territories><b_object><reg_numb_border>50:21-6.1</reg_numb_border>"
        "<type_boundary><value>Зона с особыми условиями</value></type_boundary></b_object>"
        "</b_object_zones_and_territories><b_contours_location><contours>" +
        contour(square(north + 0, east + 0, 1000)) + "</contours></b_contours_location></zones_and_territories_record>";
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<extract_cadastral_plan_territory><details_statement>"
            "<group_top_requisites><date_formation>2023-01-15</date_formation>"
            "<registration_number>КУВИ-001</registration_number></group_top_requisites></details_statement>"
            "<cadastral_blocks><cadastral_block><cadastral_number>50:21:0100101</cadastral_number>"
            "<area_quarter><area>1.5</area><unit>059</unit></area_quarter><record_data><base_data><land_records>" +
            parcel + "</land_records><construction_records>" + construction +
            "</construction_records></base_data></record_data><spatial_data><entity_spatial><sk_id>МСК-50</sk_id>"
            "<spatials_elements>" +
            square(north + 0, east + 0, 1000) +
            "</spatials_elements></entity_spatial></spatial_data><zones_and_territories_boundaries>" + zone +
            "</zones_and_territories_boundaries></cadastral_block></cadastral_blocks>"
            "</extract_cadastral_plan_territory>")
        .toUtf8();
}

} // namespace kivo::test
