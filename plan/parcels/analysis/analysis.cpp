#include "plan/parcels/analysis/analysis.h"

#include "framework/core/text.h"

#include <numeric>

namespace kivo {

namespace {

/// The objects of one graphics field, which a parcel is checked against.
class ObjectSet {
public:
    ObjectSet(std::vector<TDadezuObj> objects, bool quarterMode)
        : objects_(std::move(objects)), quarterMode_(quarterMode) {
        std::vector<Extent> boxes;
        for (const TDadezuObj& object : objects_)
            boxes.push_back(object.extent());
        index_ = BoxIndex(boxes);
    }

    const std::vector<TDadezuObj>& objects() const { return objects_; }

    AnalysisItem check(const QString& caption, const TDadezuObj& parcel) const {
        AnalysisItem item{caption};
        const std::vector<int> listed = listedFor(parcel);
        for (int position : listed)
            if (&objects_[position] != &parcel)
                item.items.push_back(CheckObjectPair(parcel, objects_[position], quarterMode_));
        if (listed.size() < objects_.size())
            item.items.push_back(
                {.Text = Format("Объектов, удаленных от проверяемого: %d.", objects_.size() - listed.size())});
        if (quarterMode_ && listed.empty())
            item.Resume = verdict::warning;
        return item;
    }

private:
    std::vector<int> listedFor(const TDadezuObj& parcel) const {
        if (objects_.size() > listedObjectsLimit)
            return index_.find(parcel.extent().grown(fAnTol));
        std::vector<int> all(objects_.size());
        std::iota(all.begin(), all.end(), 0);
        return all;
    }

    std::vector<TDadezuObj> objects_;
    bool quarterMode_;
    BoxIndex index_;
};

std::vector<TDadezuObj> objectsOf(const PlanGeometry* geometry, const PlaneProjection& projection) {
    std::vector<TDadezuObj> objects;
    if (geometry)
        for (const Parcel& parcel : geometry->parcels)
            objects.emplace_back(parcel, geometry->isGeographic() ? projection : PlaneProjection());
    return objects;
}

ObjectSet neighbourSet(std::vector<TDadezuObj> objects) {
    std::erase_if(objects, [](const TDadezuObj& object) { return isBlank(object.CadastralNumber); });
    for (TDadezuObj& object : objects)
        object.Definition.clear();
    return {std::move(objects), false};
}

ObjectSet quarterSet(std::vector<TDadezuObj> objects) {
    for (TDadezuObj& object : objects) {
        object.ObjectType = "Кадастровый квартал";
        object.Definition.clear();
    }
    return {std::move(objects), true};
}

} // namespace

std::vector<AnalysedParcel> analyseParcels(const PlanGeometry& newParcels, const PlanGeometry* existingParcels,
                                           const PlanGeometry* quarters,
                                           const std::function<void(const QString& step)>& onStep) {
    const auto step = [&](const char* name) {
        if (onStep)
            onStep(name);
    };

    step("Подготовка образуемых");
    const PlaneProjection projection(newParcels);
    const ObjectSet formed(objectsOf(&newParcels, projection), false);
    const std::vector<TDadezuObj>& objects = formed.objects();
    std::vector<AnalysedParcel> results;
    for (const TDadezuObj& object : objects) {
        const QString area = newParcels.parcels[results.size()].attr("Area");
        results.push_back({object.ObjectType, object.CadastralNumber, object.Definition, area});
        results.back().items.push_back(
            {.Caption = "Проверка топологической корректности объекта", .items = {CheckObjectTopology(object)}});
    }

    step("Проверка самопересечений");
    for (size_t index = 0; objects.size() > 1 && index < objects.size(); ++index)
        results[index].items.front().items.push_back(formed.check("Проверка других образуемых", objects[index]));

    step("Прочие проверки");
    const ObjectSet neighbours = neighbourSet(objectsOf(existingParcels, projection));
    const ObjectSet blocks = quarterSet(objectsOf(quarters, projection));
    for (size_t index = 0; index < objects.size(); ++index) {
        AnalysisItem& spatial = results[index].items.emplace_back(AnalysisItem{"Пространственный анализ объектов"});
        spatial.items.push_back(neighbours.check("Проверка смежных участков", objects[index]));
        if (!existingParcels || existingParcels->parcels.empty())
            spatial.items.back().Resume = "Не найдена графика смежных участков.";
        spatial.items.push_back(blocks.check("Проверка границ кадастровых кварталов", objects[index]));
        if (blocks.objects().empty())
            spatial.items.back().Resume = "Не найдена графика кадастровых кварталов.";
    }
    return results;
}

} // namespace kivo
