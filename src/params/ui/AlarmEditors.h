#pragma once
// The editors of the records that raise and report alarms (ids of ours):
// limit values "Grenzwert" (227, request code 6), alarm channels "Alarmkanal"
// (228, 7), event inputs "Ereignis" (229, 8, RM-7) and digital outputs
// "Digital-Ausg." (230, 10, RM-7, always four). Their fields are rows of a
// table; beside it the reference lists built from the block when the editor
// opens and the limit's second operand whose list follows the operation. Paging marks "Aktuell" unknown.

#include <vector>

#include "params/ui/RecordEditor.h"

namespace params {

inline constexpr int kLimitEditorId = 227;
inline constexpr int kAlarmEditorId = 228;
inline constexpr int kEventInputEditorId = 229;
inline constexpr int kDigitalOutputEditorId = 230;

class LimitEditor : public RecordEditor {
public:
    static constexpr int kName = 1701, kActive = 1702, kAlarmInterval = 1703, kOperation = 1704,
                         kChannelA = 1705, kReference = 1707, kLimit = 1708, kReset = 1709, kDamping = 1710,
                         kResetDamping = 1711, kAlarm = 1712, kOutput = 1713, kSeconds = 1714, kTimer = 1715,
                         kPulses = 1716,
                         // the second operand: one list per kind, at the same place
                         kOperandChannel = 1720, kOperandLimit = 1721, kOperandEvent = 1722;

    LimitEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

    // The list of the second operand shown for the stored operation (0: none).
    int operandControl() const;

protected:
    void fillLists() override;
    void showOwn(std::byte* slot) override;
    void storeOwn(std::byte* slot) override;
    void ownCommand(int id, ui::Notify notify) override;
};

class AlarmEditor : public RecordEditor {
public:
    static constexpr int kName = 1801, kActive = 1802, kPhone = 1803, kReportAs = 1804, kMessage = 1805,
                         kRepeat = 1806, kFallback = 1807, kLockFrom = 1808, kLockUntil = 1809;

    AlarmEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

protected:
    void fillLists() override;
};

class EventInputEditor : public RecordEditor {
public:
    static constexpr int kName = 1901, kActive = 1902, kDamping = 1903, kResetAfter = 1904, kAlarm = 1905,
                         kOutput = 1906, kRecording = 1907, kFlushing = 1908;

    EventInputEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

protected:
    void fillLists() override;
};

class DigitalOutputEditor : public RecordEditor {
public:
    static constexpr int kName = 2001, kInvert = 2002, kLockFrom = 2003, kLockUntil = 2004;

    DigitalOutputEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);
};

}  // namespace params
