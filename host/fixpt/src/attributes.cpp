#include <fixpt_attributes.h>

#include <atomic>
#include <utility>

namespace DSPFixpt {
namespace {

std::atomic<int> overrideFlag{0};
std::atomic<int> overrideAppliesTo{0};
std::atomic<ModelSettings::StorageKindResolver> kindResolver{nullptr};
std::atomic<ModelSettings::OwnerKindResolver> ownerResolver{nullptr};

}  // namespace

void ModelSettings::setDataTypeOverride(int flag, int appliesTo)
{
    overrideFlag = flag;
    overrideAppliesTo = appliesTo;
}

int ModelSettings::dataTypeOverride() { return overrideFlag; }
int ModelSettings::dataTypeOverrideAppliesTo() { return overrideAppliesTo; }
void ModelSettings::setStorageKindResolver(StorageKindResolver r) { kindResolver = r; }
ModelSettings::StorageKindResolver ModelSettings::storageKindResolver() { return kindResolver; }
void ModelSettings::setOwnerKindResolver(OwnerKindResolver r) { ownerResolver = r; }
ModelSettings::OwnerKindResolver ModelSettings::ownerKindResolver() { return ownerResolver; }

int DSPDataAttributesHandle::ownerFloatingKind(const void *owner)
{
    ModelSettings::OwnerKindResolver r = ownerResolver;
    if (!owner || !r) return -1;
    const int kind = r(owner);
    return kind == static_cast<int>(ValueKind::Double) || kind == static_cast<int>(ValueKind::Single) ? kind : -1;
}

DSPDataAttributesHandle::DSPDataAttributesHandle() { init(nullptr); }

DSPDataAttributesHandle::DSPDataAttributesHandle(
    unsigned int wordLength, int fracLength, unsigned int accWordLength, int accFracLength,
    unsigned int prodWordLength, int prodFracLength, TesStruct_tag *S, int overflowMode,
    int roundingMode, bool isComplex, bool isSigned, std::string label, std::string prodLabel,
    std::string accLabel, int overrideKind, bool finalFlag)
    : wl_(wordLength), accWl_(accWordLength), prodWl_(prodWordLength), fl_(fracLength),
      accFl_(accFracLength), prodFl_(prodFracLength), overflow_(overflowMode),
      rounding_(roundingMode), complex_(isComplex), signed_(isSigned), label_(std::move(label)),
      prodLabel_(std::move(prodLabel)), accLabel_(std::move(accLabel)), overrideKind_(overrideKind),
      final_(finalFlag)
{
    init(S);
}

DSPDataAttributesHandle::DSPDataAttributesHandle(
    unsigned int wordLength, int fracLength, unsigned int accWordLength, int accFracLength,
    unsigned int prodWordLength, int prodFracLength, sysobj::SysObjAdaptorYFun *A,
    int overflowMode, int roundingMode, bool isComplex, bool isSigned, std::string label,
    std::string prodLabel, std::string accLabel, int overrideKind, bool finalFlag)
    : DSPDataAttributesHandle(wordLength, fracLength, accWordLength, accFracLength, prodWordLength,
                              prodFracLength, static_cast<TesStruct_tag *>(nullptr), overflowMode,
                              roundingMode, isComplex, isSigned, std::move(label),
                              std::move(prodLabel), std::move(accLabel), overrideKind, finalFlag)
{
    owner_ = A;
    log_->owner = A;
}

DSPDataAttributesHandle::DSPDataAttributesHandle(
    unsigned int wordLength, int fracLength, unsigned int accWordLength, int accFracLength,
    unsigned int prodWordLength, int prodFracLength, FixptTesObj *errors, int overflowMode,
    int roundingMode, bool isComplex, bool isSigned, std::string label, std::string prodLabel,
    std::string accLabel, int overrideKind, bool finalFlag)
    : DSPDataAttributesHandle(wordLength, fracLength, accWordLength, accFracLength, prodWordLength,
                              prodFracLength, static_cast<TesStruct_tag *>(nullptr), overflowMode,
                              roundingMode, isComplex, isSigned, std::move(label),
                              std::move(prodLabel), std::move(accLabel), overrideKind, finalFlag)
{
    const void *owner = errors ? errors->getOwner() : nullptr;
    owner_ = owner;
    log_->owner = owner;
    // A block whose data is floating describes floating quantities: word length 0 is no error.
    if (const int floating = ownerFloatingKind(owner); floating >= 0) {
        kind_ = static_cast<ValueKind>(floating);
        return;
    }
    auto bad = [](unsigned int wl) { return wl < 1 || wl > 128; };
    if (error_.empty()) {
        if (bad(wordLength)) error_ = "fixed-point word length " + std::to_string(wordLength) + " is outside 1 to 128";
        else if (accWordLength > 128) error_ = "accumulator word length " + std::to_string(accWordLength) + " is above 128";
        else if (prodWordLength > 128) error_ = "product word length " + std::to_string(prodWordLength) + " is above 128";
    }
    if (errors && !error_.empty()) errors->setErrMsg(error_);
}

void DSPDataAttributesHandle::init(const void *owner)
{
    owner_ = owner;
    log_ = std::make_shared<fxpBlockProperties>();
    log_->owner = owner;
    int flag = overrideFlag, appliesTo = overrideAppliesTo;
    if (wl_ == 0) {
        // Floating quantity (double and single both report word length 0).
        kind_ = (flag == 2 && appliesTo != 2) ? ValueKind::Single : ValueKind::Double;
    } else if (wl_ > 128) {
        kind_ = ValueKind::Fixed;
        error_ = "fixed-point word length " + std::to_string(wl_) + " is above 128";
        wl_ = 128;
    } else {
        kind_ = ValueKind::Fixed;
        if (overrideKind_ != 1 && appliesTo != 1) {
            if (flag == 1) kind_ = ValueKind::Double;
            else if (flag == 2) kind_ = ValueKind::Single;
            else if (flag == 3) kind_ = ValueKind::ScaledDouble;
        }
    }
    if (const int floating = ownerFloatingKind(owner); floating >= 0) {
        kind_ = static_cast<ValueKind>(floating);
        error_.clear();
    }
}

DSPDataAttributesHandle::DSPDataAttributesHandle(const DSPDataAttributesHandle &o)
    : wl_(o.wl_), accWl_(o.accWl_), prodWl_(o.prodWl_), fl_(o.fl_), accFl_(o.accFl_),
      prodFl_(o.prodFl_), owner_(o.owner_), overflow_(o.overflow_), rounding_(o.rounding_),
      complex_(o.complex_), signed_(o.signed_), label_(o.label_), prodLabel_(o.prodLabel_),
      accLabel_(o.accLabel_), overrideKind_(o.overrideKind_), final_(o.final_), kind_(o.kind_),
      error_(o.error_), log_(std::make_shared<fxpBlockProperties>())
{
    log_->owner = owner_;
}

DSPDataAttributesHandle &DSPDataAttributesHandle::operator=(const DSPDataAttributesHandle &o)
{
    if (this == &o) return *this;
    wl_ = o.wl_;
    accWl_ = o.accWl_;
    prodWl_ = o.prodWl_;
    fl_ = o.fl_;
    accFl_ = o.accFl_;
    prodFl_ = o.prodFl_;
    owner_ = o.owner_;
    overflow_ = o.overflow_;
    rounding_ = o.rounding_;
    complex_ = o.complex_;
    signed_ = o.signed_;
    label_ = o.label_;
    prodLabel_ = o.prodLabel_;
    accLabel_ = o.accLabel_;
    overrideKind_ = o.overrideKind_;
    final_ = o.final_;
    kind_ = o.kind_;
    error_ = o.error_;
    log_ = std::make_shared<fxpBlockProperties>();
    log_->owner = owner_;
    for (auto &c : children_) c = nullptr;
    return *this;
}

DSPDataAttributesHandle::~DSPDataAttributesHandle() = default;

void DSPDataAttributesHandle::setFloatingDataType(int dataTypeId)
{
    if (dataTypeId == 0) kind_ = ValueKind::Double;
    else if (dataTypeId == 1) kind_ = ValueKind::Single;
}

}  // namespace DSPFixpt
