#include "framework/core/text.h"
#include "platform/mapbasic/statements/statements.h"

#include <numeric>

namespace kivo::mapbasic {
namespace {

using Kind = Expression::Kind;
using Rows = std::vector<size_t>;

bool dependsOn(const Evaluator& evaluator, const Evaluator::Source& source, const Expression& expression) {
    if (expression.kind == Kind::Name)
        return evaluator.sourceOf(expression) == &source;
    return std::ranges::any_of(expression.operands, [&](const auto& e) { return dependsOn(evaluator, source, e); });
}

/// For "Obj <spatial operator> x", "RowId = x" and "<number column> = <number>", where x is the same for all rows.
std::optional<Rows> lookUp(Evaluator& evaluator, const Evaluator::Source& source, const Expression& comparison) {
    for (const size_t side : {0, 1}) {
        const Expression& column = comparison.operands[side];
        const Expression& other = comparison.operands[1 - side];
        if (column.kind != Kind::Name || evaluator.sourceOf(column) != &source || dependsOn(evaluator, source, other))
            continue;
        const gis::Table& table = *source.table;
        if (comparison.isSpatial() && namesObject(column.name))
            return table.rowsIn(geometryIn(evaluator.evaluate(other).as<Object>(), table.coordSys()).bounds());
        if (EqualText(column.name, "RowId") && !table.findColumn(column.name)) {
            const size_t index = size_t(evaluator.evaluate(other).integer()) - 1;
            return index < table.rows().size() ? Rows{index} : Rows{};
        }
        // A number cell equals a number as its value does (an empty one as 0): the cells are compared directly,
        // which spares evaluating the whole condition on every row of a large table.
        const std::optional<size_t> at = comparison.isSpatial() ? std::nullopt : table.findColumn(column.name);
        using Type = gis::Column::Type;
        if (const Type type = at ? table.columns()[*at].type : Type::Text;
            type == Type::Integer || type == Type::Float) {
            const Value wanted = evaluator.evaluate(other);
            if (!wanted.is<double>())
                return {};
            const double number = wanted.as<double>();
            Rows rows;
            for (size_t row = 0; row < table.rows().size(); ++row)
                if (V2D(table.rows()[row].values[*at]) == number)
                    rows.push_back(row);
            return rows;
        }
    }
    return {};
}

/// Rows outside which the condition cannot hold; nothing when every row has to be tried.
std::optional<Rows> candidates(Evaluator& evaluator, const Evaluator::Source& source, const Expression& condition) {
    if (condition.isSpatial() || condition.kind == Kind::Equal)
        return lookUp(evaluator, source, condition);
    if (condition.kind == Kind::And) {
        // Every operand must hold: the fewest candidates that one of them leaves will do.
        std::optional<Rows> fewest;
        for (const Expression& operand : condition.operands) {
            if (auto rows = candidates(evaluator, source, operand); rows && (!fewest || rows->size() < fewest->size()))
                fewest = std::move(rows);
        }
        return fewest;
    } else if (condition.kind == Kind::Or) {
        std::set<size_t> all;
        for (const Expression& operand : condition.operands) {
            const auto rows = candidates(evaluator, source, operand);
            if (!rows)
                return {};
            all.insert(rows->begin(), rows->end());
        }
        return Rows(all.begin(), all.end());
    }
    return {};
}

struct SortKey {
    Expression value;
    bool descending = false;
};

/// Select columns From one or two tables, then Where, Group By, Order By, Into and NoSelect in any order.
class Query {
public:
    explicit Query(Statement& s) : session_(s.session), evaluator_(s.session) {
        if (!s.accept("*")) {
            do
                columns_.push_back(parseExpression(s));
            while (s.accept(","));
        }
        s.expect("From");
        do {
            first_ = first_ ? first_ : session_.catalog.get(s.peek().text);
            const TablePtr table = s.table();
            evaluator_.scope.push_back({table->name, table->data.get()});
        } while (evaluator_.scope.size() < 2 && s.accept(","));
        while (!s.atEnd())
            readClause(s);
        evaluator_.check(condition_);
    }

    void run() {
        std::vector<Match> matches = find();
        if (!groups_.empty()) {
            sort(matches, groups_);
            const auto same = [&](const Match& a, const Match& b) { return compare(a, b, groups_) == 0; };
            matches.erase(std::unique(matches.begin(), matches.end(), same), matches.end());
        }
        sort(matches, order_);
        const TablePtr result = resultOf(matches);
        if (selects_)
            *session_.catalog.selection() = {first_->base().data, result->baseRows()};
        if (!EqualText(name_, "Selection"))
            session_.catalog.addQuery(result);
    }

private:
    /// A row of each table.
    struct Match {
        std::array<size_t, 2> rows;
        std::vector<Value> keys;
    };
    struct Output {
        size_t source, column;
    };

    void readClause(Statement& s) {
        if (s.accept("Where"))
            condition_ = parseExpression(s);
        else if (s.accept("Into"))
            name_ = s.tableName();
        else if (s.accept("NoSelect"))
            selects_ = false;
        else if (s.accept("Group By"))
            groups_ = readKeys(s);
        else if (s.accept("Order By"))
            order_ = readKeys(s);
        else
            s.unexpected();
    }

    std::vector<SortKey> readKeys(Statement& s) {
        std::vector<SortKey> keys;
        do {
            evaluator_.check(keys.emplace_back(SortKey{parseExpression(s)}).value);
            keys.back().descending = !s.accept("Asc") && s.accept("Desc");
        } while (s.accept(","));
        return keys;
    }

    /// A join walks the smaller table and asks the index of the larger.
    std::vector<Match> find() {
        auto& scope = evaluator_.scope;
        const bool join = scope.size() == 2;
        const size_t inner = join && scope[1].table->rows().size() > scope[0].table->rows().size();
        std::vector<Match> matches;
        for (size_t outer = 0; outer < (join ? scope[1 - inner].table->rows().size() : 1); ++outer) {
            if (join)
                scope[1 - inner].row = outer;
            for (const size_t row : matchingRows(evaluator_, inner, condition_))
                matches.push_back({inner == 0 ? std::array{row, outer} : std::array{outer, row}});
        }
        std::ranges::sort(matches, {}, &Match::rows);
        return matches;
    }

    static int compare(const Match& a, const Match& b, const std::vector<SortKey>& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (const int order = a.keys[i].compare(b.keys[i]))
                return keys[i].descending ? -order : order;
        }
        return 0;
    }

    void sort(std::vector<Match>& matches, const std::vector<SortKey>& keys) {
        for (Match& match : matches) {
            for (size_t i = 0; i < evaluator_.scope.size(); ++i)
                evaluator_.scope[i].row = match.rows[i];
            match.keys.clear();
            for (const SortKey& key : keys)
                match.keys.push_back(evaluator_.evaluate(key.value));
        }
        std::ranges::stable_sort(matches, [&](const Match& a, const Match& b) { return compare(a, b, keys) < 0; });
    }

    std::vector<Output> outputs() const {
        const auto& scope = evaluator_.scope;
        std::vector<Output> outputs;
        for (size_t source = 0; columns_.empty() && source < scope.size(); ++source) {
            for (size_t column = 0; column < scope[source].table->columns().size(); ++column)
                outputs.push_back({source, column});
        }
        for (const Expression& name : columns_) {
            const auto* source = name.kind == Kind::Name ? evaluator_.sourceOf(name) : nullptr;
            const auto column = source ? source->table->findColumn(name.name) : std::nullopt;
            if (column)
                outputs.push_back({size_t(source - scope.data()), *column});
            else if (!namesObject(name.name))
                fail(Format("В таблице %s нет колонки %s.", first_->name, name.name));
        }
        return outputs;
    }

    /// The objects are those of the first table.
    TablePtr resultOf(const std::vector<Match>& matches) const {
        const auto& scope = evaluator_.scope;
        const std::vector<Output> chosen = outputs();
        std::vector<gis::Column> columns;
        for (const Output& output : chosen) {
            gis::Column column = scope[output.source].table->columns()[output.column];
            if (output.source > 0 && first_->data->findColumn(column.name))
                column.name += "_2";
            columns.push_back(column);
        }
        const auto data = std::make_shared<gis::Table>(name_, columns, first_->data->coordSys());
        const auto result = std::make_shared<OpenTable>(OpenTable{.name = name_, .data = data, .source = first_});
        for (const Match& match : matches) {
            const gis::Row& original = first_->data->rows()[match.rows[0]];
            gis::Row row{{}, original.geometry, original.style};
            for (const Output& output : chosen)
                row.values.push_back(
                    scope[output.source].table->rows()[match.rows[output.source]].values[output.column]);
            const gis::RowId id = data->append(std::move(row));
            if (groups_.empty())
                result->sourceRows[id] = original.id;
        }
        return result;
    }

    Session& session_;
    Evaluator evaluator_;
    TablePtr first_;
    std::vector<Expression> columns_; // empty for "*"
    Expression condition_{.constant = true};
    std::vector<SortKey> groups_, order_;
    QString name_ = "Selection";
    bool selects_ = true;
};

} // namespace

Rows matchingRows(Evaluator& evaluator, size_t source, const Expression& condition) {
    Evaluator::Source& walked = evaluator.scope[source];
    std::optional<Rows> rows = candidates(evaluator, walked, condition);
    if (!rows) {
        rows.emplace(walked.table->rows().size());
        std::iota(rows->begin(), rows->end(), size_t(0));
    }
    std::erase_if(*rows, [&](size_t row) {
        walked.row = row;
        return !evaluator.evaluate(condition).logical();
    });
    return *rows;
}

void selectRows(Statement& s) {
    Query(s).run();
}

} // namespace kivo::mapbasic
