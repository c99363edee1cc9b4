// The state of the pipeline board and the candidate list, held by the main
// shell so that the tab, the sort, the selection and the compare strip
// survive role changes. It also holds which cards have calls running: a card
// ignores presses until its calls are done, so a double press starts one round.
import { useCallback, useRef, useState } from "react";
import type { CandidateSort, CandidateTab } from "./candidateRules";

export function usePipelineViewState() {
  const [draggedId, setDraggedId] = useState<number | null>(null);
  const [tab, setTab] = useState<CandidateTab>("active");
  const [sort, setSort] = useState<CandidateSort>("date");
  const [selectedIds, setSelectedIds] = useState<readonly number[]>([]);
  const [stripOpen, setStripOpen] = useState(false);
  const [busyIds, setBusyIds] = useState<ReadonlySet<number>>(new Set());
  // Read by the press handlers, which may run twice before the next render.
  const running = useRef(new Set<number>());

  const toggleSelected = useCallback((id: number) => {
    setSelectedIds((current) => (current.includes(id) ? current.filter((kept) => kept !== id) : [...current, id]));
  }, []);

  /** Runs a card's calls unless that card's calls are still running. */
  const whileCardBusy = useCallback(async (candidateId: number, calls: () => Promise<void>) => {
    if (running.current.has(candidateId)) return;
    running.current.add(candidateId);
    setBusyIds(new Set(running.current));
    try {
      await calls();
    } finally {
      running.current.delete(candidateId);
      setBusyIds(new Set(running.current));
    }
  }, []);

  return {
    draggedId,
    setDraggedId,
    tab,
    setTab,
    sort,
    setSort,
    selectedIds,
    toggleSelected,
    stripOpen,
    setStripOpen,
    busyIds,
    whileCardBusy,
  };
}

export type PipelineViewState = ReturnType<typeof usePipelineViewState>;
