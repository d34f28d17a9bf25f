#include "CompareOperation.h"

#include "Application.h"
#include "ResultReport.h"
#include "TableSearch.h"
#include "Unit1.h"

namespace {

void BuildPermTables()
{
    // Before the first build touches them: backed by huge pages the tables
    // cost a few page faults instead of thousands.
    AdviseHugePages(Key1Perms, sizeof Key1Perms);
    AdviseHugePages(Key2Perms, sizeof Key2Perms);
    Form1->Memo3->Lines->Add(QStringLiteral("calculating key1 permutations!!"));
    BuildPermTable(Key1, Key1Perms);
    Form1->Memo3->Lines->Add(QStringLiteral("calculating key2 permutations!!"));
    BuildPermTable(Key2, Key2Perms);
}

RowPipeline::Scans gLastScans;

// Visits the pairs row by row. Worker threads compute each row's records
// ahead, and they depend only on the tables, which nothing changes while the
// search runs (its button is disabled, loads touch only the keys). Here every
// row is replayed after its own dispatch point, so the lines, the caption
// and the events run exactly as a pair-by-pair loop would have them.
void Search(const TableSearch& search)
{
    BestCount = 0;
    BestP1 = 0;
    gLastScans = search.run(
        [](unsigned row) {
            P1 = static_cast<std::uint16_t>(row);
            Application->ProcessMessages();
            Form1->SetCaption(QString::number(P1));
        },
        [](unsigned, RowRecord record) {
            P2 = record.column;
            CommonCount = record.count;
            Form1->Memo3->Lines->Add(QString::fromStdString(ProgressLineText(P1, P2, CommonCount)));
            BestCount = CommonCount;
            BestP1 = P1;
        });
}

void ReportResult()
{
    TStrings& lines = *Form1->Memo3->Lines;
    lines.Clear();
    for (const std::string& line : ResultReportLines(Key1Perms[BestP1], BestCount))
        lines.Add(QString::fromStdString(line));
    // Kept on purpose: a small c, unlike the window's first caption "Key
    // Compare"; pinned by CompareTest::reportsImprovementsAndResult.
    Form1->SetCaption(QStringLiteral("Key compare"));
}

// Keeps a button disabled for as long as it lives. However the operation
// ends, its button comes back: an error that ends it early (no memory for
// the records computed ahead, an error from the kernel) goes to the message
// box once the click handler has returned, and the person must be able to
// try again.
class DisabledWhileRunning {
public:
    explicit DisabledWhileRunning(TButton& button) : button_(button) { button_.setEnabled(false); }
    ~DisabledWhileRunning() { button_.setEnabled(true); }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    TButton& button_;
};

} // namespace

void RunCompareOperation()
{
    {
        const DisabledWhileRunning running(*Form1->Button3);
        Form1->Memo3->Lines->Clear();
        BuildPermTables();
        const TableSearch search(Key1Perms, Key2Perms);
        Form1->Memo3->Lines->Add(QStringLiteral("Starting compare operation"));
        Search(search);
    }
    ReportResult();
}

RowPipeline::Scans LastCompareScans() { return gLastScans; }
