// The help guide's sections, in English and Arabic.

export interface HelpSection {
  id: string;
  title: { en: string; ar: string };
  text: { en: string; ar: string };
}

export const HELP_SECTIONS: readonly HelpSection[] = [
  {
    id: "getting-started",
    title: { en: "Getting Started", ar: "البدء" },
    text: {
      en: "Quorel is an AI-powered interview co-pilot. It sits alongside your video interviews, transcribes conversations in real time, and suggests context-aware questions based on the job description and candidate resume.",
      ar: "كوريل مساعد مقابلات مدعوم بالذكاء الاصطناعي. يعمل بجانب مقابلاتك المرئية، ويفرّغ المحادثات نصياً في الوقت الفعلي، ويقترح أسئلة مناسبة للسياق بناءً على الوصف الوظيفي والسيرة الذاتية للمرشح.",
    },
  },
  {
    id: "dashboard",
    title: { en: "Dashboard", ar: "لوحة التحكم" },
    text: {
      en: "The dashboard is your hiring command center. It shows stat cards (Pipeline Velocity, Active Roles, Closed Roles) and role cards. Click 'View Role' to manage candidates.",
      ar: "لوحة التحكم هي مركز قيادة التوظيف لديك. تعرض بطاقات الإحصاءات (سرعة مسار التوظيف، الوظائف النشطة، الوظائف المغلقة) وبطاقات الوظائف. انقر «عرض الوظيفة» لإدارة المرشحين.",
    },
  },
  {
    id: "roles",
    title: { en: "Managing Roles", ar: "إدارة الوظائف" },
    text: {
      en: "Click 'New Role' to create a position. Enter the title, seniority level, job description, and company context. The more detail, the better the AI suggestions.",
      ar: "انقر «وظيفة جديدة» لإنشاء وظيفة. أدخل المسمى والمستوى الوظيفي والوصف الوظيفي وسياق الشركة. كلما زادت التفاصيل تحسّنت اقتراحات الذكاء الاصطناعي.",
    },
  },
  {
    id: "candidates",
    title: { en: "Working with Candidates", ar: "المرشحين" },
    text: {
      en: "Click '+ Add Candidate' to upload a resume. Quorel automatically parses and shows a match percentage. Click 'View Profile' to start an interview or see history.",
      ar: "انقر «+ إضافة مرشح» لرفع سيرة ذاتية. يحللها كوريل تلقائياً ويعرض نسبة التطابق. انقر «عرض الملف» لبدء مقابلة أو مراجعة السجل.",
    },
  },
  {
    id: "interview",
    title: { en: "The Interview Co-Pilot", ar: "مساعد المقابلة" },
    text: {
      en: "Click 'Start Interview' to open the co-pilot overlay. It shows live transcript, question suggestions, and scoring. Green = candidate speaking, Blue = you speaking.",
      ar: "انقر «بدء المقابلة» لفتح نافذة المساعد. تعرض النص المباشر واقتراحات الأسئلة والتقييم. الأخضر = المرشح يتحدث، الأزرق = أنت تتحدث.",
    },
  },
  {
    id: "suggestions",
    title: { en: "AI Question Suggestions", ar: "اقتراحات الذكاء الاصطناعي" },
    text: {
      en: "Click 'Suggest Now' (⌘+S) for a tailored question. It reads the JD, resume, and live transcript. Use 'Shorter', 'More Technical', or 'Simpler' to refine.",
      ar: "انقر «اقترح الآن» (⌘+S) للحصول على سؤال مخصص. يقرأ الوصف الوظيفي والسيرة الذاتية والنص المباشر. استخدم «أقصر» أو «أكثر تقنية» أو «أبسط» للتحسين.",
    },
  },
  {
    id: "scoring",
    title: { en: "Scoring & Rubrics", ar: "التقييم والمعايير" },
    text: {
      en: "After each answer, press 1-5 to score. Categories: Technical, Communication, Culture Fit, Leadership, Problem Solving. Add notes in the Notes panel.",
      ar: "بعد كل إجابة اضغط من 1 إلى 5 للتقييم. الفئات: التقنية، التواصل، التوافق الثقافي، القيادة، حل المشكلات. أضف ملاحظاتك في لوحة الملاحظات.",
    },
  },
  {
    id: "multi-session",
    title: { en: "Multi-Session Interviews", ar: "مقابلات متعددة الجولات" },
    text: {
      en: "Multiple rounds per candidate. Round 1: Screening. Round 2: Technical. Round 3: Culture. The AI remembers previous rounds and won't repeat questions.",
      ar: "جولات متعددة لكل مرشح. الجولة 1: الفرز. الجولة 2: التقنية. الجولة 3: الثقافة. يتذكر الذكاء الاصطناعي الجولات السابقة ولا يكرر الأسئلة.",
    },
  },
  {
    id: "comparison",
    title: { en: "Candidate Comparison", ar: "مقارنة المرشحين" },
    text: {
      en: "Click 'Compare Candidates' inside a role. Side-by-side table shows all candidates with scores. Green = Strong Hire, Yellow = Hire, Red = Reject.",
      ar: "انقر «مقارنة المرشحين» داخل الوظيفة. يعرض جدول جنباً إلى جنب جميع المرشحين مع درجاتهم. الأخضر = توظيف بقوة، الأصفر = توظيف، الأحمر = رفض.",
    },
  },
  {
    id: "reports",
    title: { en: "Interview Reports", ar: "تقارير المقابلات" },
    text: {
      en: "When the interview ends, Quorel auto-generates a report with overall score, decision, strengths, weaknesses, and gaps. The decision is a recommendation only.",
      ar: "عند انتهاء المقابلة يُنشئ كوريل تلقائياً تقريراً بالدرجة الإجمالية والقرار ونقاط القوة والضعف والفجوات. القرار توصية فقط.",
    },
  },
  {
    id: "shortcuts",
    title: { en: "Keyboard Shortcuts", ar: "اختصارات لوحة المفاتيح" },
    text: {
      en: "⌘+S: Suggest question | ⌘+X: Stop transcription | 1-5: Score | I: Mark last as interviewer",
      ar: "⌘+S: اقتراح سؤال | ⌘+X: إيقاف التفريغ النصي | 1-5: التقييم | I: تعليم الأخير كحديث المُقابِل",
    },
  },
  {
    id: "troubleshooting",
    title: { en: "Troubleshooting", ar: "حل المشكلات" },
    text: {
      en: "White screen? Open console (⌘+Option+I). 429 error? Wait 30s (API limit). Candidate disappeared? Check 'Active' tab. No transcription? Check mic permissions.",
      ar: "شاشة بيضاء؟ افتح وحدة التحكم (⌘+Option+I). خطأ 429؟ انتظر 30 ثانية (حد الاستخدام). اختفى مرشح؟ راجع تبويب «النشطون». لا يوجد تفريغ نصي؟ تحقق من أذونات الميكروفون.",
    },
  },
];
