// The one table of the message ids of the blocks that are built both ways, from which the id
// constructors of both builds are generated: the system-object build's (system_msg_ids.h, catalogs
// "dsp:system", "dspshared:system", "dspshared:systemmessagefragment", no block path) and the
// block build's (block_msg_ids.h, catalogs "dsp:block", "dspshared:block",
// "dspshared:blockmessagefragment", the block path first). One key, one argument shape, both
// builds.
//
// Shapes: NONE no argument; TEXT one text; INT1, INT2, INT3 one to three integers (widened to 64
// bits); HINT none in the system build, one text (an upgrade hint) in the block build; SYSONLY
// none, and no block-build twin; TEXT2 two texts (block-only keys). The block build puts the block
// path before these arguments.
#pragma once

// "dsp:system" / "dsp:block": conditions particular to one block (289 keys).
#define MSGIDS_DSP_KEYS(X) \
  X(accWdLenNotInRange, NONE) \
  X(accWordLenNotGtQuanWordLen, NONE) \
  X(addAlongDimWrong, NONE) \
  X(backPropFixptMismatch, NONE) \
  X(backPropRowsNotDelay, NONE) \
  X(bdryPtsExceedsIdxDtLn, NONE) \
  X(biquadScaleValWrongSize, NONE) \
  X(boolInputNotAllowed, NONE) \
  X(boolTypeNotSupport, NONE) \
  X(boundCodebkFullMat, NONE) \
  X(boundryPtsWrongBounded, NONE) \
  X(bufferSizeWrongVal, NONE) \
  X(codebkInOutLenDiffer, NONE) \
  X(codebkLenNotNm1, NONE) \
  X(codebkLenNotNp1, NONE) \
  X(codebkVecLenTooSmall, NONE) \
  X(codeInQuantOutTypesDiff, NONE) \
  X(codeWdBkLenDiffer, NONE) \
  X(codewdsNotIndexWidth, NONE) \
  X(codewdsTypeMismatch, NONE) \
  X(codewdWhtLenDiffer, NONE) \
  X(coeffsNotRealVal, NONE) \
  X(coeffWordLengthsDiffer, NONE) \
  X(coefsOutCmplxMismatch, NONE) \
  X(colVecDelayWrongSz, NONE) \
  X(compDomainNotTime, NONE) \
  X(countSizeMaxwrongVal, NONE) \
  X(cplxFixptTypesNotSupport, NONE) \
  X(dataDesErrDimsDiffer, NONE) \
  X(dataDesiredWdLensDiffer, NONE) \
  X(dataDesMuInputsDiffer, NONE) \
  X(dataErrWtOutputsDiffer, NONE) \
  X(dataInputsNotSclOrColVec, NONE) \
  X(DelayDimsBackPropMismatch, NONE) \
  X(DelayFrameChannelWrongDims, NONE) \
  X(delayInputDimsDiffer, NONE) \
  X(delayInputIsNaN, NONE) \
  X(delayInputLensDiffer, NONE) \
  X(delayMatrixInputVec, NONE) \
  X(delayNotMxNInputFrm, NONE) \
  X(delayNotScalarInputScalar, NONE) \
  X(delayNotSclOrMxNInputSamp, NONE) \
  X(delayVecFrmInOrienMismatch, NONE) \
  X(delayVecFrmInSzMismatch, NONE) \
  X(delayVecUnoriented, NONE) \
  X(denAccFracLenNotInt, NONE) \
  X(denFracLenNotInt, NONE) \
  X(denMatNotLx3, NONE) \
  X(denProdOutFracLenNotInt, NONE) \
  X(denStateFracLenNotInt, NONE) \
  X(deviceNameEmpty, NONE) \
  X(dfiltInFracLenNotInt, NONE) \
  X(dfiltInWordLenOutRange, NONE) \
  X(ditherBitsNotLtAccWordLen, NONE) \
  X(ditherBitsNotPosInt, NONE) \
  X(divideAlongDimWrong, NONE) \
  X(emptyChannelMap, NONE) \
  X(errorSettingOutputType, NONE) \
  X(excessiveMemoryReq, NONE) \
  X(filterNotRealDblPrc, NONE) \
  X(filtStrucNotSupported, NONE) \
  X(firCoeffsCmplxtyDiffer, NONE) \
  X(FIRSRCMFILTWarning, NONE) \
  X(fixptBackPropWrongType, NONE) \
  X(fixptTypeBackPropNotSupport, NONE) \
  X(fromAudioDevCreateWarn, TEXT) \
  X(fromAudioDeviceCreate, TEXT) \
  X(fromAudioDeviceOutput, TEXT) \
  X(fromAudioDeviceTerminate, TEXT) \
  X(functionWrongVal, NONE) \
  X(genPolyArrayAllocFailure, NONE) \
  X(hiPassFirCoeffInf, NONE) \
  X(hiPassFirCoeffNaN, NONE) \
  X(hitValueNotBeReached, NONE) \
  X(IIRDF1DF2TFullPrecPrdTypAmb, NONE) \
  X(inAndOutDimsDifferNotFirst, NONE) \
  X(inAOutYDimMismatch, NONE) \
  X(incDecInputNotBuiltIn, NONE) \
  X(inChansTwoFewSamps, NONE) \
  X(inCmplxtyPropError, NONE) \
  X(incorrectFilterDenICDims, NONE) \
  X(incorrectFilterICDims, NONE) \
  X(incorrectFilterNumICDims, NONE) \
  X(indexClippedCdbookMax, NONE) \
  X(indexClippedZero, NONE) \
  X(indexInputNotScOrRow, NONE) \
  X(indexNotGtZero, NONE) \
  X(indexQuantCodebkMismatch, NONE) \
  X(indexTypeNotInt, NONE) \
  X(inFixptFltFlptMismatch, NONE) \
  X(inFlptFltFixptMismatch, NONE) \
  X(inFltFraLenMismatch, INT3) \
  X(inFltWdLenMismatch, INT3) \
  X(initCond3DWrongSize, NONE) \
  X(initCondMatWrongSize, NONE) \
  X(initCondMultipleTapsNotScalar, NONE) \
  X(initCondNotVecOr3D, NONE) \
  X(initCondVecWrongSize, NONE) \
  X(initCountRangeError, NONE) \
  X(initCtNotLessEquMaxCt, NONE) \
  X(initFilterWtsNotReal, NONE) \
  X(initFilterWtsWrongSize, NONE) \
  X(initialFreqWrongValue, NONE) \
  X(inMappedCloseBnd, NONE) \
  X(inMatrixNotPosDef, NONE) \
  X(inOutChannelsDiffer, NONE) \
  X(inOutFrmNotDecInterp, NONE) \
  X(inOutNumDimsDiffer, NONE) \
  X(inputAndOutputDimsDiffer, NONE) \
  X(inputChanFirstElemNotOne, NONE) \
  X(inputChanFirstElemNotOneW, NONE) \
  X(inputDiagonalNotReal, NONE) \
  X(inputDimsDiff, NONE) \
  X(inputFilterComplexDiffer, NONE) \
  X(inputFilterComplexityDiffer, NONE) \
  X(inputInitCondDimMismatch, NONE) \
  X(inputInitCondNdMismatch, NONE) \
  X(inputInterpDimsDiffer, NONE) \
  X(inputInterpDimsDifferVec, NONE) \
  X(inputNotMultDecFacArb, NONE) \
  X(inputNotU8I16I32FlDataType, NONE) \
  X(inputOutsideBdry, NONE) \
  X(inputsCodeQuantDiffer, NONE) \
  X(inputsOutputsDiffDims, NONE) \
  X(inputUCodewdMismatch, NONE) \
  X(inputUnsignedInt, NONE) \
  X(inputUWeightMismatch, NONE) \
  X(inputWCodewdMismatch, NONE) \
  X(interpFilterNotRealDbl, NONE) \
  X(interpPtsNotReal, NONE) \
  X(interpPtTooBig, NONE) \
  X(interpPtTooBigClip, NONE) \
  X(interpPtTooSmall, NONE) \
  X(interpPtTooSmallClip, NONE) \
  X(inTypeNotFloat, NONE) \
  X(invalidIndexWhenRunCmpx, NONE) \
  X(invalidModeMemFixpt, NONE) \
  X(invalidModeMultcanFixpt, NONE) \
  X(invalidModeSpecCoefFixpt, NONE) \
  X(invalidModeSpecWts, NONE) \
  X(invalidTapSumMode, NONE) \
  X(leadDenomCoeffZero, NONE) \
  X(LMSFltFxpCGNegFL, NONE) \
  X(lmsModesComplex, NONE) \
  X(lowPassFirCoeffInf, NONE) \
  X(lowPassFirCoeffNaN, NONE) \
  X(lpcAndStatChansDiffer, NONE) \
  X(lpcOutTypeNotFloat, NONE) \
  X(lsfLspWrongDim, NONE) \
  X(lsfLspWrongSize, NONE) \
  X(luFactDataTypeMismatch, NONE) \
  X(maxCountWrongVal, NONE) \
  X(maxCountwrongValUint, TEXT) \
  X(maxDelayLEMinDelay, NONE) \
  X(maxDelayWrongVal, NONE) \
  X(maxInputNotBuiltIn, NONE) \
  X(maxInputRangeError, NONE) \
  X(maxInputTypeUnsupport, NONE) \
  X(maxLagNotLessInputSamp, NONE) \
  X(multFracLenNotInt, NONE) \
  X(multiplyAlongDimWrong, NONE) \
  X(multiTapDelayInput1ChanWrongDims, NONE) \
  X(multiTapDelayInput1DWrongNumDims, NONE) \
  X(multiTapDelayInput2DWrongNumDims, NONE) \
  X(multiTapDelayInputNChanWrongDims, NONE) \
  X(multWordLenOutRange, NONE) \
  X(ncofltptOverrideNotAllowed, NONE) \
  X(noInputsError, NONE) \
  X(nonPosDefSettingWrong, NONE) \
  X(nonUniqueEntriesChannelMap, NONE) \
  X(noOutputsError, NONE) \
  X(notInheritSmpRtInTrigOrAsy, NONE) \
  X(numChansGT255, NONE) \
  X(NumDelayDimsTooLarge, NONE) \
  X(NumDelayPerChannelChanged, NONE) \
  X(NumDelaysMismatch, NONE) \
  X(numDenDimsMismatch, NONE) \
  X(numDenomCplxtyDiffer, NONE) \
  X(numInputColsDiffer, NONE) \
  X(numMatNotLx3, NONE) \
  X(numOutputChannelsChannelMapMismatch, NONE) \
  X(numPhaseQuanBitsWrongRange, NONE) \
  X(numQuanAccBitsNotIntGtOne, NONE) \
  X(numSmpChanInputNotLessOut, NONE) \
  X(outAOutRSizeDiffer, NONE) \
  X(outATooFewSamps, NONE) \
  X(outCmplxtyPropError, NONE) \
  X(outDataTypeBitsWrong, NONE) \
  X(outErrBoolean, NONE) \
  X(outErrUnsignedInt, NONE) \
  X(outFracLenNotScalInt, NONE) \
  X(outInterpDimsDiffer, NONE) \
  X(outInterpNumDimsDiffer, NONE) \
  X(outKFixptTypeError, NONE) \
  X(outKOutRNumChansDiffer, NONE) \
  X(outKOutRSizeMismatch, NONE) \
  X(outNcoDimNotValid, INT1) \
  X(outNotCmplxInCmplx, NONE) \
  X(outNotCmpxWhenInFiltCmpx, NONE) \
  X(outNotIdxNotSameType, NONE) \
  X(outNotRealInputsReal, NONE) \
  X(outNotRowVecMaxLagP1, NONE) \
  X(outNumRowsNotNaxLagP1, NONE) \
  X(outPChansDiffer, NONE) \
  X(outPFixptTypeError, NONE) \
  X(outPOutAWrongWidth, NONE) \
  X(outPOutKWrongWidth, NONE) \
  X(outputColsDiffer, NONE) \
  X(outputDBoolean, NONE) \
  X(OutputDelayPortDimsMismatch, NONE) \
  X(outputDimsDiffer, NONE) \
  X(outputDUInt, NONE) \
  X(outputNotMultInterpFac, NONE) \
  X(outputNotSclOrColVec, NONE) \
  X(outPWordLenError, NONE) \
  X(outQBoolean, NONE) \
  X(outQUnsignedInt, NONE) \
  X(outReflecNotAllowed, NONE) \
  X(outRowsNotEqSampsPerFrame, NONE) \
  X(outSampsInterpDiffer, NONE) \
  X(outSizeNotMaxLagP1, NONE) \
  X(outTypeNotIntWhenSameAsInput, NONE) \
  X(outTypeNotSupported, NONE) \
  X(outWdLenNotInRange, NONE) \
  X(outYCmplxtyMismatch, NONE) \
  X(phaseIncAndOffNotEqual, NONE) \
  X(phaseIncAndOutNotSameChans, NONE) \
  X(phaseIncNotIntValOrVec, NONE) \
  X(phaseIncSetAndOutNotSameChans, NONE) \
  X(phaseOffNotIntValOrVec, NONE) \
  X(phaseOffsetAndIncChannelsNotEq, NONE) \
  X(phaseOffsetAndOutNotSameChans, NONE) \
  X(phaseQuanErrWordLenNotIntGtOne, NONE) \
  X(phasIncInputNotIntValOrVec, NONE) \
  X(pnSeqGenPolyOrderNotPosInt, NONE) \
  X(pnSeqGenPolyWrongOrder, NONE) \
  X(quantTblInOutTypesDiffer, NONE) \
  X(restSettingwrongVal, NONE) \
  X(rowsInNot2PowLvls, NONE) \
  X(rowsInNotMultPow2, INT2) \
  X(rowsOutNot2PowLvls, INT2) \
  X(rowsUorBorXNotEqual, NONE) \
  X(rowVecDelayWrongSz, NONE) \
  X(rstInputNotBuiltIn, NONE) \
  X(sampleTimeNotDisc, NONE) \
  X(sampsPerFrameNotPosInt, NONE) \
  X(sampTimeNotPosOrInh, NONE) \
  X(sampTimeNotScalGtZero, NONE) \
  X(scaleFracLenNotInt, NONE) \
  X(scaleValNotScalarOrWrongLen, NONE) \
  X(secInModeArgNotValid, NONE) \
  X(secOutModeArgNotValid, NONE) \
  X(sectionInFracLenNotInt, NONE) \
  X(sectionOutFracLenNotInt, NONE) \
  X(sectOutWordLenOutRange, NONE) \
  X(singStatWrongValue, NONE) \
  X(sosDenominatorWrongSize, SYSONLY) \
  X(sosMatNotMx6, NONE) \
  X(sosNumeratorWrongSize, SYSONLY) \
  X(stageInWordLenOutRange, NONE) \
  X(statOutNotSclOrVec, NONE) \
  X(statOutTooManySamps, NONE) \
  X(subtractAlongDimWrong, NONE) \
  X(sumInputSettingWrongVal, NONE) \
  X(SystemObjectNotSupported, SYSONLY) \
  X(targetTimeWrongValue, NONE) \
  X(toAudioDevCreateWarn, TEXT) \
  X(toAudioDeviceCreate, TEXT) \
  X(toAudioDeviceTerminate, TEXT) \
  X(toAudioDeviceUpdate, TEXT) \
  X(VarDelayFBFull, HINT) \
  X(VarDelaySBFull, HINT) \
  X(varSizeChannelsNotSupported, NONE) \
  X(varsizeNoDFT, NONE) \
  X(vecVNotReal, NONE) \
  X(vfdInitCondNotRowVec, NONE) \
  X(vfdInitCondNotRowVec1D, NONE) \
  X(vfdInitCondNotSameSz, NONE) \
  X(vfdInitCondVecLenWrongM, INT1) \
  X(vfdInitCondVecLenWrongMH, INT1) \
  X(vfNdimLenWrongM, INT1) \
  X(vfNdimLenWrongMH, INT1) \
  X(weightIdxQuantFullMat, NONE) \
  X(weightOutDimsWrong, NONE) \
  X(wFixptNotPowTwoSlopeZeroBias, NONE) \
  X(widthVInNotLenA, NONE) \
  X(widthVSetNotLenA, NONE) \
  X(wrongBoundaryPts, NONE) \
  X(wrongCodebk, NONE)

// "dspshared:system" / "dspshared:block": conditions many blocks share (61 keys).
#define MSGIDS_SHARED_KEYS(X) \
  X(backPropFixptMismatchSpec, NONE) \
  X(ctrlSampTimesWrong, NONE) \
  X(custFloatArgWrong, NONE) \
  X(dataTypesNotSingleDbl, NONE) \
  X(dataTypeUnknown, NONE) \
  X(dataTypeUnsupported, NONE) \
  X(failReadFixptSettings, NONE) \
  X(fixptFracLenNotInt, NONE) \
  X(fixptFracLenNotInt1, TEXT) \
  X(fixptNotPowTwoSlopeZeroBias, NONE) \
  X(fixptOutTypeError, NONE) \
  X(fixptOutTypeIndeterminate, NONE) \
  X(fixptTypeBackPropError, NONE) \
  X(fixptWdLenWrong, TEXT) \
  X(inDataTypeNotFloat, TEXT) \
  X(inDataTypeNotInteger, TEXT) \
  X(initCondCmplxInputReal, NONE) \
  X(initCondWrongDims, NONE) \
  X(inNotRealValOutRealVal, NONE) \
  X(inNotSampForElemChan, NONE) \
  X(inNotTwoDim, NONE) \
  X(inOutDimsDiffer, NONE) \
  X(inOutDimsMismatch, NONE) \
  X(inputFixptLgCplxNotSupp, NONE) \
  X(inputFullMatrix, NONE) \
  X(inputNot1D2D, NONE) \
  X(inputNot2D, NONE) \
  X(inputNotIntOrFixpt, NONE) \
  X(inputNotOneOrTwoDim, NONE) \
  X(inputNotSignFixpt, NONE) \
  X(inputNotSquareMatrix, NONE) \
  X(inputOutputTypesDiffer, NONE) \
  X(insNotSameDataType, NONE) \
  X(invalidDataTp, NONE) \
  X(isSignedArgWrong, NONE) \
  X(memoryAllocationFailed, NONE) \
  X(nDFrameNotSupported, NONE) \
  X(nonConstSampTimesDiffer, NONE) \
  X(outDataTypeNotFloat, TEXT) \
  X(outFixptTypeFailed, NONE) \
  X(outNotRealInReal, NONE) \
  X(output1D, NONE) \
  X(outputAndSettingTypeMismatch, NONE) \
  X(outputNot1D, NONE) \
  X(outputNot1D2D, NONE) \
  X(outputNotComplexInCplx, NONE) \
  X(outputNotSignFixpt, NONE) \
  X(outputNotSquareMatrix, NONE) \
  X(outTypeSettingMismatch, NONE) \
  X(resetInputNotScalar, NONE) \
  X(rtpAllocFailed, NONE) \
  X(sampleTimeNotDiscrete, NONE) \
  X(sampleTimesDiffer, NONE) \
  X(sampTimesNotAllDiscOrCont, NONE) \
  X(scaledDoublesNotSupported, NONE) \
  X(sgnFixptWdLenWrong, NONE) \
  X(sgnFixptWdLenWrong1, TEXT) \
  X(unsgnFixptNotReal, NONE) \
  X(unsgnFixptWdLenWrong, NONE) \
  X(varDimLMSCGWtsPortNotSupported, NONE) \
  X(varDimLMSFixPtNotSupported, NONE)

// "dspshared:systemmessagefragment" / "dspshared:blockmessagefragment": names of dialog
// parameters, quoted by other messages; never any argument (85 keys).
#define MSGIDS_FRAGMENT_KEYS(X) \
  X(mapBlkAccumulatorWordLength) \
  X(mapBlkAddDimension) \
  X(mapBlkBits) \
  X(mapBlkBoundaryPoints) \
  X(mapBlkCodebook) \
  X(mapBlkCodebookValues) \
  X(mapBlkCoefficient) \
  X(mapBlkDecimationFactor) \
  X(mapBlkDelayLineSize) \
  X(mapBlkDenominatorAccumulatorFractionLength) \
  X(mapBlkDenominatorCoefficients) \
  X(mapBlkDenominatorFractionLength) \
  X(mapBlkDenominatorInitialConditions) \
  X(mapBlkDenominatorProductOutputFractionLength) \
  X(mapBlkDenominatorStateFractionLength) \
  X(mapBlkDeviceBufferSize) \
  X(mapBlkDfiltInputFractionLength) \
  X(mapBlkDfiltInputWordLength) \
  X(mapBlkDivDimension) \
  X(mapBlkFarrowFilterLength) \
  X(mapBlkFilterLength) \
  X(mapBlkFilterObjectInputFractionLength) \
  X(mapBlkFilterObjectInputWordlength) \
  X(mapBlkFIRFilterCoefficients) \
  X(mapBlkFractionLength) \
  X(mapBlkFrameSize) \
  X(mapBlkHighpassFirFilterCoefficients) \
  X(mapBlkHitValue) \
  X(mapBlkHitValues) \
  X(mapBlkInitialConditions) \
  X(mapBlkInitialCount) \
  X(mapBlkInitialFrequency) \
  X(mapBlkInitialPhase) \
  X(mapBlkInitialValueOfFilterWeights) \
  X(mapBlkInitialValuesOfFilterWeights) \
  X(mapBlkInputChannelMapping) \
  X(mapBlkInterpolationFactor) \
  X(mapBlkInterpolationFilter) \
  X(mapBlkInterpolationPoints) \
  X(mapBlkInterpolationPointsPerInputSample) \
  X(mapBlkLeakageFactor0To1) \
  X(mapBlkLowpassFirFilterCoefficients) \
  X(mapBlkMaximumCount) \
  X(mapBlkMaximumDelay) \
  X(mapBlkMaxNonNegLag) \
  X(mapBlkMultDimension) \
  X(mapBlkMultiplicandFracLength) \
  X(mapBlkMultiplicandWordLength) \
  X(mapBlkNumberOfBisections) \
  X(mapBlkNumberOfChannels) \
  X(mapBlkNumberOfDitherBits) \
  X(mapBlkNumberOfLevels) \
  X(mapBlkNumberOfQuantizedAccumulatorBits) \
  X(mapBlkNumberOfSearchSteps) \
  X(mapBlkNumeratorCoefficients) \
  X(mapBlkNumeratorInitialConditions) \
  X(mapBlkOutputChannelMapping) \
  X(mapBlkOutputFractionLength) \
  X(mapBlkOutputWordLength) \
  X(mapBlkPeak) \
  X(mapBlkPhaseIncrement) \
  X(mapBlkPhaseOffset) \
  X(mapBlkPnSequenceOrder) \
  X(mapBlkQuantizedPhaseWordLength) \
  X(mapBlkQueueDuration) \
  X(mapBlkSampleRate) \
  X(mapBlkSamplesPerFrame) \
  X(mapBlkSamplesPerOutputFrame) \
  X(mapBlkSampleTime) \
  X(mapBlkScaleValueFractionLength) \
  X(mapBlkScaleValues) \
  X(mapBlkSosMatrix) \
  X(mapBlkStageInputFracLength) \
  X(mapBlkStageInputWordLength) \
  X(mapBlkStageOutputFracLength) \
  X(mapBlkStageOutputWordLength) \
  X(mapBlkStepSizeMu) \
  X(mapBlkSubDimension) \
  X(mapBlkSweepTime) \
  X(mapBlkTargetFrequency) \
  X(mapBlkTargetTime) \
  X(mapBlkUserDefinedLSFLSPValues) \
  X(mapBlkVectorV) \
  X(mapBlkWeightingFactor) \
  X(mapBlkWordLength)

// "dsp:block" keys of blocks built both ways that their system-object builds never raise
// (outputWidthOverHWSizeLimit: the port and the element limit, as texts).
#define MSGIDS_BLOCK_ONLY_KEYS(X) \
  X(biquadNumeratorWrongSize, NONE) \
  X(biquadDenominatorWrongSize, NONE) \
  X(dataArrMemAllocFailed, NONE) \
  X(VarDelayNonScalarDelay, HINT) \
  X(outputWidthOverHWSizeLimit, TEXT2) \
  X(numChansVary, NONE)

// How the system-object build raises a key: warnings, keys raised as a warning or an error as the
// block's setting selects; every other key of the first two tables is an error.
#define MSGIDS_WARNING_KEYS(X) \
  X(excessiveMemoryReq) \
  X(FIRSRCMFILTWarning) \
  X(fromAudioDevCreateWarn) \
  X(hitValueNotBeReached) \
  X(indexClippedCdbookMax) \
  X(indexClippedZero) \
  X(inputChanFirstElemNotOneW) \
  X(interpPtTooBigClip) \
  X(interpPtTooSmallClip) \
  X(toAudioDevCreateWarn)
#define MSGIDS_WARNING_OR_ERROR_KEYS(X) \
  X(inMappedCloseBnd) \
  X(inMatrixNotPosDef)
