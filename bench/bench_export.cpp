// The export of a large grid to a workbook against libxlsxwriter writing the same cells
// directly, both streaming (constant memory). Reported per run: the time, and how far the
// process's peak memory rose above what it held before the run.
#include "bench/PeakMemory.h"
#include "core/print/GridExport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int kColumns = 15;

bool isTextColumn(int column)
{
    return column % 3 == 0; // 5 text columns, 10 numeric ones, as a stock report has
}

// The cells of a result, made once: the texts as the grid holds them and as UTF-8 for the
// direct writer, and the numbers.
struct Cells
{
    int rows = 0;
    std::vector<QString> texts;   // rows x 5
    std::vector<QByteArray> utf8; // the same texts
    std::vector<double> numbers;  // rows x 10

    explicit Cells(int rowCount) : rows(rowCount)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                if (isTextColumn(c)) {
                    texts.push_back(QStringLiteral("物料%1-铝塑板%2mm").arg(r).arg(c));
                    utf8.push_back(texts.back().toUtf8());
                } else {
                    numbers.push_back(r * 0.25 + c);
                }
            }
    }
    const QString& text(int r, int c) const { return texts[size_t(r) * 5 + size_t(c / 3)]; }
    const QByteArray& bytes(int r, int c) const { return utf8[size_t(r) * 5 + size_t(c / 3)]; }
    double number(int r, int c) const { return numbers[size_t(r) * 10 + size_t(c - c / 3 - 1)]; }
};

// The grid's model over those cells, as a query window's row-set model is.
class CellModel : public QAbstractTableModel
{
public:
    explicit CellModel(const Cells& cells) : m_cells(cells) {}
    int rowCount(const QModelIndex& = {}) const override { return m_cells.rows; }
    int columnCount(const QModelIndex& = {}) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return isTextColumn(index.column()) ? QVariant(m_cells.text(index.row(), index.column()))
                                            : QVariant(m_cells.number(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("列%1").arg(section + 1)) : QVariant();
    }

private:
    const Cells& m_cells;
};

const char* kTitle = "(出入库情况统计表)";

void BM_ExportGrid(benchmark::State& state)
{
    const Cells cells(int(state.range(0)));
    const CellModel model(cells);
    QTemporaryDir dir;
    print::ExportLayout layout;
    layout.titles = {{2, 3, QString::fromUtf8(kTitle)}};
    double rise = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
        rise = memory::peakRiseMb([&] {
            if (print::writeWorkbook(path, model, layout, nullptr) != print::ExportResult::Written)
                state.SkipWithError("export failed");
        });
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["peak_rise_MB"] = rise;
    state.SetItemsProcessed(state.iterations() * state.range(0) * kColumns);
}

void BM_LibxlsxwriterDirect(benchmark::State& state)
{
    const Cells cells(int(state.range(0)));
    QTemporaryDir dir;
    const QByteArray tmp = QFile::encodeName(dir.path());
    double rise = 0;
    for (auto _ : state) {
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("direct.xlsx")));
        rise = memory::peakRiseMb([&] {
            lxw_workbook_options options = {};
            options.constant_memory = LXW_TRUE;
            options.tmpdir = const_cast<char*>(tmp.constData());
            lxw_workbook* book = workbook_new_opt(path.constData(), &options);
            lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
            worksheet_write_string(sheet, 1, 2, kTitle, nullptr);
            for (int c = 0; c < kColumns; ++c)
                worksheet_write_string(sheet, 3, lxw_col_t(c),
                                       QStringLiteral("列%1").arg(c + 1).toUtf8().constData(), nullptr);
            for (int r = 0; r < cells.rows; ++r)
                for (int c = 0; c < kColumns; ++c) {
                    if (isTextColumn(c))
                        worksheet_write_string(sheet, lxw_row_t(4 + r), lxw_col_t(c),
                                               cells.bytes(r, c).constData(), nullptr);
                    else
                        worksheet_write_number(sheet, lxw_row_t(4 + r), lxw_col_t(c), cells.number(r, c),
                                               nullptr);
                }
            if (workbook_close(book) != LXW_NO_ERROR)
                state.SkipWithError("workbook_close failed");
        });
        state.PauseTiming();
        QFile::remove(QFile::decodeName(path));
        state.ResumeTiming();
    }
    state.counters["peak_rise_MB"] = rise;
    state.SetItemsProcessed(state.iterations() * state.range(0) * kColumns);
}

// Side by side: 10,000 rows show that memory does not grow with the rows at 100,000.
BENCHMARK(BM_LibxlsxwriterDirect)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ExportGrid)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
