// The interview overlay's screen: the frame, the transcript and the controls
// of the live-transcript base, with places for the question card, the own
// question box and the two panels that the suggestion and scoring parts draw.
import { useEffect, useState, type ReactNode } from "react";
import { asContentLanguage, useLanguage } from "../i18n";
import { ActionBar } from "./ActionBar";
import { EndScreen } from "./EndScreen";
import { displayLanguage } from "./interviewLanguage";
import { OverlayTopBar } from "./OverlayTopBar";
import type { OverlayBase } from "./overlayBase";
import { PanelTabs, type OpenPanel } from "./PanelTabs";
import { captureStatus } from "./screenLabels";
import { SpeakerBanner } from "./SpeakerBanner";
import { TranscriptArea } from "./TranscriptArea";
import type { Speaker } from "./transcriptEntry";
import { useOverlayKeys } from "./useOverlayKeys";
import type { OverlayBaseView } from "./useOverlayBase";
import "./overlay.css";

/** What the suggestion, scoring and ending parts give the frame to draw and run. */
export interface OverlayFlowControls {
  suggestLoading: boolean;
  coolingDown: boolean;
  /** Request a suggestion, not forced: the Suggest button and Ctrl/Cmd+S. */
  requestSuggestion: () => void;
  notesCount: number;
  /** Stop is disabled while set. */
  ending: boolean;
  /** The end screen replaces the interview screen while set. */
  endSplash: boolean;
  endInterview: () => void;
}

export interface OverlaySlots {
  questionCard?: ReactNode;
  ownQuestionBox?: ReactNode;
  notesPanel?: ReactNode;
  breakdownPanel?: ReactNode;
}

export interface OverlayScreenProps {
  base: OverlayBase;
  view: OverlayBaseView;
  flow: OverlayFlowControls;
  slots?: OverlaySlots;
}

export function OverlayScreen({ base, view, flow, slots = {} }: OverlayScreenProps) {
  const { dir } = useLanguage();
  const [openPanel, setOpenPanel] = useState<OpenPanel>("none");
  useEffect(() => setOpenPanel("none"), [base.contextArrivals]);
  const togglePanel = (panel: Exclude<OpenPanel, "none">) => setOpenPanel((open) => (open === panel ? "none" : panel));

  const markLast = (speaker: Speaker) => {
    base.markLastEntry(speaker);
    base.pulseVoice(speaker);
  };
  useOverlayKeys({
    requestSuggestion: flow.requestSuggestion,
    toggleMute: view.toggleMute,
    markInterviewer: () => markLast("interviewer"),
    toggleSpeaker: view.toggleSpeaker,
  });

  const status = captureStatus(base.listening, base.muted);
  const language = displayLanguage(base.transcript, asContentLanguage(base.interviewLanguage) ?? "mixed", Date.now());
  const frame = status === "live" ? "aurora-active" : "aurora-idle";

  return (
    <div className="ov-window" dir={dir}>
      <div className={`ov-column ${frame}`}>
        {flow.endSplash ? (
          <EndScreen errorText={view.errorText} />
        ) : (
          <>
            {view.errorText && (
              <div className="quorel-floating-note ov-error" role="alert">
                {view.errorText}
              </div>
            )}
            <OverlayTopBar
              context={base.context}
              language={language}
              status={status}
              onOpenProfile={view.openCandidateProfile}
            />
            <SpeakerBanner
              manualSpeaker={view.manualSpeaker}
              onToggleSpeaker={view.toggleSpeaker}
              voicePulses={view.voicePulses}
            />
            <div className="ov-body">
              {slots.questionCard}
              <TranscriptArea
                entries={base.transcript}
                areaRef={view.transcriptAreaRef}
                onScroll={view.onTranscriptScroll}
                following={view.followTranscript}
                onScrollToEnd={view.scrollToEnd}
                onMarkLast={markLast}
              />
              {slots.ownQuestionBox}
            </div>
            <ActionBar
              hasContext={base.context !== null}
              listening={base.listening}
              suggestLoading={flow.suggestLoading}
              coolingDown={flow.coolingDown}
              onSuggest={flow.requestSuggestion}
              breakdownOpen={openPanel === "breakdown"}
              onToggleBreakdown={() => togglePanel("breakdown")}
              notesOpen={openPanel === "notes"}
              notesCount={flow.notesCount}
              onToggleNotes={() => togglePanel("notes")}
              muted={base.muted}
              onToggleMute={view.toggleMute}
              stopDisabled={flow.ending}
              onStop={flow.endInterview}
            />
            <PanelTabs
              open={openPanel}
              onToggle={togglePanel}
              notesCount={flow.notesCount}
              notesPanel={slots.notesPanel}
              breakdownPanel={slots.breakdownPanel}
            />
          </>
        )}
      </div>
    </div>
  );
}
