/*
 * Checks the opcode table, the alias lists and the hash built from them against expectations kept
 * in the source. Two raw strings are the main reference: operand chains, expanded to one expected
 * row per table row, and aliases in load order. Further table tests look at encodings, masks,
 * condition fields and descriptor letters, and one pipes the rows through a Python decoder script.
 * The hash tests share one global hash, so a test loads the form it needs before it queries, and
 * those that load the MRI or small form put the normal one back.
 */
#include "assembler/m68k/opcodes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/core/hash.h"

// POSIX leaves this declaration to the program. Both spawns below pass it on, so the Python child
// sees the environment of the test process.
extern char** environ;

namespace {

// Every mnemonic with its variants in order: descriptor and processor mask
// (hex), "(none)" for no operands. Mnemonics sharing a chain share a line.
// lpstop takes its immediate operand ("#w"): without it the instruction
// would lack the status-register word it stops with.
constexpr std::string_view reference_chains = R"chains(
- abcd addxb addxw addxl sbcd subxb subxw subxl: DsDd 13f, -s-d 13f
- addaw cmpaw moveaw subaw: *wAd 13f
- addal cmpal moveal subal: *lAd 13f
- addib: #b$b 13f
- addiw: #w$w 13f
- addil andil: #l$l 13f
- addqb: Qd$b 13f
- addqw: Qd%w 13f
- addql: Qd%l 13f
- addb: Qd$b 13f, #b$b 13f, ;bDd 13f, Dd~b 13f
- addw: Qd%w 13f, *wAd 13f, #w$w 13f, *wDd 13f, Dd~w 13f
- addl: Qd%l 13f, #l$l 13f, *lAd 13f, *lDd 13f, Dd~l 13f
- andib: #b$b 13f, #bCb 13f
- andiw: #w$w 13f, #wSw 13f
- andi: #w$w 13f, #bCb 13f, #wSw 13f
- andb: #b$b 13f, #bCb 13f, ;bDd 13f, Dd~b 13f
- andw: #w$w 13f, #wSw 13f, ;wDd 13f, Dd~w 13f
- andl: #l$l 13f, ;lDd 13f, Dd~l 13f
- and: #w$w 13f, #bCb 13f, #wSw 13f, ;wDd 13f, Dd~w 13f
- aslb asll asrb asrl lslb lsll lsrb lsrl rolb roll rorb rorl roxlb roxll roxrb roxrl: QdDs 13f,
  DdDs 13f
- aslw asrw lslw lsrw rolw rorw roxlw roxrw: QdDs 13f, DdDs 13f, ~s 13f
- bhiw blsw bccw bcsw bnew beqw bvcw bvsw bplw bmiw bgew bltw bgtw blew braw bsrw: BW 13f
- bhil blsl bccl bcsl bnel beql bvcl bvsl bpll bmil bgel bltl bgtl blel bral bsrl: BL 13c
- bhis blss bccs bcss bnes beqs bvcs bvss bpls bmis bges blts bgts bles bras bsrs: BB 13f
- jhi jls jcc jcs jne jeq jvc jvs jpl jmi jge jlt jgt jle: Bg 13f
- bchg bclr bset: Dd$s 13f, #b$s 13f
- bfchg bfclr bfset: ?sO2O3 3c
- bfexts bfextu bfffo: /sO2O3D1 3c
- bfins: D1?sO2O3 3c
- bftst: /sO2O3 3c
- bgnd: (none) 100
- bkpt: ts 13c
- btst: Dd@s 13f, #b@s 13f
- callm: #b!s 4
- cas2w cas2l: D3D6D2D5r1r4 3c, D3D6D2D5R1R4 3c
- casb casw casl: D3D2~s 3c
- chk2b chk2w chk2l cmp2b cmp2w cmp2l: !sR1 13c
- chkl: ;lDd 13f
- chkw divsw divuw mulsw muluw: ;wDd 13f
- cinva cpusha: ce 30
- cinvl cinvp cpushl cpushp: ceas 30
- clrb clrw clrl nbcd negb negw negl negxb negxw negxl notb notw notl scc scs seq sf sge sgt shi
  sle sls slt smi sne spl st svc svs tas: $s 13f
- cmpib: #b;b 13f
- cmpiw: #w;w 13f
- cmpil: #l;l 13f
- cmpmb cmpmw cmpml: +s+d 13f
- cmpb: #b;b 13f, +s+d 13f, ;bDd 13f
- cmpw: *wAd 13f, #w;w 13f, +s+d 13f, *wDd 13f
- cmpl: *lAd 13f, #l;l 13f, +s+d 13f, *lDd 13f
- dbcc dbcs dbeq dbf dbge dbgt dbhi dble dbls dblt dbmi dbne dbpl dbt dbvc dbvs: DsBw 13f
- divsl divsll divul divull: ;lD3D1 13c, ;lDD 13c
- eorib orib: #b$s 13f, #bCs 13f
- eoriw oriw: #w$s 13f, #wSs 13f
- eoril oril subil: #l$s 13f
- eori: #bCs 13f, #wSs 13f, #w$s 13f
- eorb: #b$s 13f, #bCs 13f, Dd$s 13f
- eorw: #w$s 13f, #wSs 13f, Dd$s 13f
- eorl: #l$s 13f, Dd$s 13f
- eor: #bCs 13f, #wSs 13f, #w$s 13f, Dd$s 13f
- exg: DdDs 13f, AdAs 13f, DdAs 13f, AsDd 13f
- extw extl swap: Ds 13f
- extbl: Ds 13c
- fabsb facosb faddb fasinb fatanb fatanhb fcmpb fcosb fcoshb fdivb fetoxb fetoxm1b fgetexpb
  fgetmanb fintb fintrzb flog10b flog2b flognb flognp1b fmodb fmulb fnegb fremb fscaleb fsgldivb
  fsglmulb fsinb fsinhb fsqrtb fsubb ftanb ftanhb ftentoxb ftwotoxb: Ii;bF7 70
- fabsd facosd faddd fasind fatand fatanhd fcmpd fcosd fcoshd fdivd fetoxd fetoxm1d fgetexpd
  fgetmand fintd fintrzd flog10d flog2d flognd flognp1d fmodd fmuld fnegd fremd fscaled fsgldivd
  fsglmuld fsind fsinhd fsqrtd fsubd ftand ftanhd ftentoxd ftwotoxd: Ii;FF7 70
- fabsl facosl faddl fasinl fatanl fatanhl fcmpl fcosl fcoshl fdivl fetoxl fetoxm1l fgetexpl
  fgetmanl fintl fintrzl flog10l flog2l flognl flognp1l fmodl fmull fnegl freml fscalel fsgldivl
  fsglmull fsinl fsinhl fsqrtl fsubl ftanl ftanhl ftentoxl ftwotoxl: Ii;lF7 70
- fabsp facosp faddp fasinp fatanp fatanhp fcmpp fcosp fcoshp fdivp fetoxp fetoxm1p fgetexpp
  fgetmanp fintp fintrzp flog10p flog2p flognp flognp1p fmodp fmulp fnegp fremp fscalep fsgldivp
  fsglmulp fsinp fsinhp fsqrtp fsubp ftanp ftanhp ftentoxp ftwotoxp: Ii;pF7 70
- fabss facoss fadds fasins fatans fatanhs fcmps fcoss fcoshs fdivs fetoxs fetoxm1s fgetexps
  fgetmans fints fintrzs flog10s flog2s flogns flognp1s fmods fmuls fnegs frems fscales fsgldivs
  fsglmuls fsins fsinhs fsqrts fsubs ftans ftanhs ftentoxs ftwotoxs: Ii;fF7 70
- fabsw facosw faddw fasinw fatanw fatanhw fcmpw fcosw fcoshw fdivw fetoxw fetoxm1w fgetexpw
  fgetmanw fintw fintrzw flog10w flog2w flognw flognp1w fmodw fmulw fnegw fremw fscalew fsgldivw
  fsglmulw fsinw fsinhw fsqrtw fsubw ftanw ftanhw ftentoxw ftwotoxw: Ii;wF7 70
- fabsx facosx fasinx fatanx fatanhx fcosx fcoshx fetoxx fetoxm1x fgetexpx fgetmanx fintx fintrzx
  flog10x flog2x flognx flognp1x fnegx fsgldivx fsglmulx fsinx fsinhx fsqrtx fsubx ftanx ftanhx
  ftentoxx ftwotoxx: IiF8F7 70, Ii;xF7 70, IiFt 70
- fsabsb fdabsb fsaddb fdaddb fsdivb fddivb fsmoveb fdmoveb fsmulb fdmulb fsnegb fdnegb fssqrtb
  fdsqrtb fssubb fdsubb: Ii;bF7 30
- fsabsd fdabsd fsaddd fdaddd fsdivd fddivd fsmoved fdmoved fsmuld fdmuld fsnegd fdnegd fssqrtd
  fdsqrtd fssubd fdsubd: Ii;FF7 30
- fsabsl fdabsl fsaddl fdaddl fsdivl fddivl fsmovel fdmovel fsmull fdmull fsnegl fdnegl fssqrtl
  fdsqrtl fssubl fdsubl: Ii;lF7 30
- fsabsp fdabsp fsaddp fdaddp fsdivp fddivp fsmovep fdmovep fsmulp fdmulp fsnegp fdnegp fssqrtp
  fdsqrtp fssubp fdsubp: Ii;pF7 30
- fsabss fdabss fsadds fdadds fsdivs fddivs fsmoves fdmoves fsmuls fdmuls fsnegs fdnegs fssqrts
  fdsqrts fssubs fdsubs: Ii;fF7 30
- fsabsw fdabsw fsaddw fdaddw fsdivw fddivw fsmovew fdmovew fsmulw fdmulw fsnegw fdnegw fssqrtw
  fdsqrtw fssubw fdsubw: Ii;wF7 30
- fsabsx fdabsx fsnegx fdnegx fssqrtx fdsqrtx fssubx fdsubx: IiF8F7 30, Ii;xF7 30, IiFt 30
- faddx fcmpx fdivx fmodx fmulx fremx fscalex: IiF8F7 70, Ii;xF7 70
- fsaddx fdaddx fsdivx fddivx fsmovex fdmovex fsmulx fdmulx: IiF8F7 30, Ii;xF7 30
- fbeq fbf fbge fbgl fbgle fbgt fble fblt fbne fbnge fbngl fbngle fbngt fbnle fbnlt fboge fbogl
  fbogt fbole fbolt fbor fbseq fbsf fbsne fbst fbt fbueq fbuge fbugt fbule fbult fbun: IdBW 70
- fbeql fbfl fbgel fbgll fbglel fbgtl fblel fbltl fbnel fbngel fbngll fbnglel fbngtl fbnlel fbnltl
  fbogel fbogll fbogtl fbolel fboltl fborl fbseql fbsfl fbsnel fbstl fbtl fbueql fbugel fbugtl
  fbulel fbultl fbunl: IdBC 70
- fjeq fjf fjge fjgl fjgle fjgt fjle fjlt fjne fjnge fjngl fjngle fjngt fjnle fjnlt fjoge fjogl
  fjogt fjole fjolt fjor fjseq fjsf fjsne fjst fjt fjueq fjuge fjugt fjule fjult fjun: IdBc 70
- fdbeq fdbf fdbge fdbgl fdbgle fdbgt fdble fdblt fdbne fdbnge fdbngl fdbngle fdbngt fdbnle fdbnlt
  fdboge fdbogl fdbogt fdbole fdbolt fdbor fdbseq fdbsf fdbsne fdbst fdbt fdbueq fdbuge fdbugt
  fdbule fdbult fdbun: IiDsBw 70
- fmoveb: Ii;bF7 70, IiF7$b 70
- fmoved: Ii;FF7 70, IiF7~F 70
- fmovel: Ii;lF7 70, IiF7$l 70, Iis8%s 70, Ii*ls8 70
- fmovep: Ii;pF7 70, IiF7~pkC 70, IiF7~pDk 70
- fmoves: Ii;fF7 70, IiF7$f 70
- fmovew: Ii;wF7 70, IiF7$w 70
- fmovex: IiF8F7 70, Ii;xF7 70, IiF7~x 70
- fmovecrx: Ii#CF7 70
- fmovemx: IiDk&s 70, Ii&sDk 70, Idl3&s 70, Id#3&s 70, Id&sl3 70, Id&s#3 70, IiDk-s 70, IdL3-s 70,
  Id#3-s 70, Ii+sDk 70, Id+sl3 70, Id+s#3 70
- fmoveml: Iis8%s 70, IiL8~s 70, Ii*lL8 70
- fmovem: IdL3-s 70, Idl3&s 70, Id+sl3 70, Id&sl3 70, Id#3-s 70, IiDk-s 70, Id#3&s 70, IiDk&s 70,
  Id+s#3 70, Ii+sDk 70, Id&s#3 70, Ii&sDk 70, Iis8%s 70, Ii*ss8 70, IiL8~s 70, Ii*sL8 70
- fnop ftrapeq ftrapf ftrapge ftrapgl ftrapgle ftrapgt ftraple ftraplt ftrapne ftrapnge ftrapngl
  ftrapngle ftrapngt ftrapnle ftrapnlt ftrapoge ftrapogl ftrapogt ftrapole ftrapolt ftrapor
  ftrapseq ftrapsf ftrapsne ftrapst ftrapt ftrapueq ftrapuge ftrapugt ftrapule ftrapult ftrapun:
  Ii 70
- frestore: Id&s 70, Id+s 70
- fsave: Id&s 70, Id-s 70
- fseq fsf fsge fsgl fsgle fsgt fsle fslt fsne fsnge fsngl fsngle fsngt fsnle fsnlt fsoge fsogl
  fsogt fsole fsolt fsor fsseq fssf fssne fsst fst fsueq fsuge fsugt fsule fsult fsun: Ii$s 70
- fsincosb: Ii;bF3F7 70
- fsincosd: Ii;FF3F7 70
- fsincosl: Ii;lF3F7 70
- fsincosp: Ii;pF3F7 70
- fsincoss: Ii;fF3F7 70
- fsincosw: Ii;wF3F7 70
- fsincosx: IiF8F3F7 70, Ii;xF3F7 70
- ftrapeqw ftrapfw ftrapgew ftrapglw ftrapglew ftrapgtw ftraplew ftrapltw ftrapnew ftrapngew
  ftrapnglw ftrapnglew ftrapngtw ftrapnlew ftrapnltw ftrapogew ftrapoglw ftrapogtw ftrapolew
  ftrapoltw ftraporw ftrapseqw ftrapsfw ftrapsnew ftrapstw ftraptw ftrapueqw ftrapugew ftrapugtw
  ftrapulew ftrapultw ftrapunw: Ii^w 70
- ftrapeql ftrapfl ftrapgel ftrapgll ftrapglel ftrapgtl ftraplel ftrapltl ftrapnel ftrapngel
  ftrapngll ftrapnglel ftrapngtl ftrapnlel ftrapnltl ftrapogel ftrapogll ftrapogtl ftrapolel
  ftrapoltl ftraporl ftrapseql ftrapsfl ftrapsnel ftrapstl ftraptl ftrapueql ftrapugel ftrapugtl
  ftrapulel ftrapultl ftrapunl: Ii^l 70
- ftstb: Ii;b 70
- ftstd: Ii;F 70
- ftstl: Ii;l 70
- ftstp: Ii;p 70
- ftsts: Ii;f 70
- ftstw: Ii;w 70
- ftstx: IiF8 70, Ii;x 70
- illegal nop reset rte rtr rts trapv: (none) 13f
- jmp jsr pea: !s 13f
- jra jbsr: Bg 13f, !s 13f
- lea: !sAd 13f
- lpstop: #w 120
- linkw: As#w 13f
- linkl: As#l 13c
- link: As#W 13f, As#l 13c
- movec: R1Jj 13e, R1#j 13e, JjR1 13e, #jR1 13e
- movemw moveml: Lw&s 13f, lw-s 13f, !sLw 13f, +sLw 13f, #w&s 13f, #w-s 13f, !s#w 13f, +s#w 13f
- movepw movepl: dsDd 13f, Ddds 13f
- moveq: MsDd 13f
- moveb: ;b$d 13f
- movew: *w$d 13f, *wAd 13f, Ss$s 13f, Cs$s 13e, ;wCd 13f, ;wSd 13f
- movel: MsDd 13f, *l$d 13f, *lAd 13f, AsUd 13f, UdAs 13f
- move: *w$d 13f, *wAd 13f, Ss$s 13f, Cs$s 13e, ;wCd 13f, ;wSd 13f, AsUd 13f, UdAs 13f
- movesb movesw movesl: ~sR1 13e, R1~s 13e
- move16: +s+1 30, +s_L 30, _L+s 30, as_L 30, _Las 30
- mulsl mulul: ;lD1 13c, ;lD3D1 13c
- ori: #bCs 13f, #w$s 13f, #wSs 13f
- orb: #b$s 13f, #bCs 13f, ;bDd 13f, Dd~s 13f
- orw: #w$s 13f, #wSs 13f, ;wDd 13f, Dd~s 13f
- orl: #l$s 13f, ;lDd 13f, Dd~s 13f
- or: #bCs 13f, #w$s 13f, #wSs 13f, ;wDd 13f, Dd~s 13f
- pack unpk: DsDd#w 3c, -s-d#w 3c
- pbac pbas pbbc pbbs pbcc pbcs pbgc pbgs pbic pbis pblc pbls pbsc pbss pbwc pbws: Bc 80
- pbacw pbasw pbbcw pbbsw pbccw pbcsw pbgcw pbgsw pbicw pbisw pblcw pblsw pbscw pbssw pbwcw pbwsw:
  BW 80
- pdbac pdbas pdbbc pdbbs pdbcc pdbcs pdbgc pdbgs pdbic pdbis pdblc pdbls pdbsc pdbss pdbwc pdbws:
  DsBw 80
- pflusha: (none) 88, (none) 30
- pflush: T3T9 88, T3T9&s 88, D3T9 88, D3T9&s 88, f3T9 88, f3T9&s 88, as 30, As 30
- pflushan: (none) 30
- pflushn: as 30, As 30
- pflushr: |s 80
- pflushs: T3T9 80, T3T9&s 80, D3T9 80, D3T9&s 80, f3T9 80, f3T9&s 80
- ploadr ploadw: T3&s 88, D3&s 88, f3&s 88
- plpar plpaw: as 20
- pmove: *l08 88, *w18 80, *b28 80, 08%s 88, 18%s 80, 28%s 80, |sW8 88, W8~s 88, *wX3 80, X3%s 80,
  *wY8 88, Y8%s 88, Z8%s 80, *l38 8, 38%s 8
- pmovefd: *l08 8, |sW8 8, *l38 8
- prestore: &s 80, +s 80
- psave: &s 80, -s 80
- psac psas psbc psbs pscc pscs psgc psgs psic psis pslc psls pssc psss pswc psws: $s 80
- ptestr ptestw: T3&st8 88, T3&st8A9 88, D3&st8 88, D3&st8A9 88, f3&st8 88, f3&st8A9 88, as 10
- ptrapacw ptrapasw ptrapbcw ptrapbsw ptrapccw ptrapcsw ptrapgcw ptrapgsw ptrapicw ptrapisw
  ptraplcw ptraplsw ptrapscw ptrapssw ptrapwcw ptrapwsw: #w 80
- ptrapacl ptrapasl ptrapbcl ptrapbsl ptrapccl ptrapcsl ptrapgcl ptrapgsl ptrapicl ptrapisl
  ptraplcl ptraplsl ptrapscl ptrapssl ptrapwcl ptrapwsl: #l 80
- ptrapac ptrapas ptrapbc ptrapbs ptrapcc ptrapcs ptrapgc ptrapgs ptrapic ptrapis ptraplc ptrapls
  ptrapsc ptrapss ptrapwc ptrapws: (none) 80
- pvalid: Vs&s 80, A3&s 80
- rtd: #w 13e
- rtm: Rs 4
- stop: #w 13f
- subib: #b$s 13f
- subiw: #w$s 13f
- subqb subqw subql: Qd%s 13f
- subb: Qd%s 13f, #b$s 13f, ;bDd 13f, Dd~s 13f
- subw: Qd%s 13f, #w$s 13f, *wAd 13f, *wDd 13f, Dd~s 13f
- subl: Qd%s 13f, #l$s 13f, *lAd 13f, *lDd 13f, Dd~s 13f
- tblsb tblsw tblsl tblsnb tblsnw tblsnl tblub tbluw tblul tblunb tblunw tblunl: `sD1 100, DsD3D1
  100
- trap: Ts 13f
- trapcc trapcs trapeq trapf trapge trapgt traphi traple trapls traplt trapmi trapne trappl trapt
  trapvc trapvs: (none) 13c
- trapccw trapcsw trapeqw trapfw trapgew trapgtw traphiw traplew traplsw trapltw trapmiw trapnew
  trapplw traptw trapvcw trapvsw: #w 13c
- trapccl trapcsl trapeql trapfl trapgel trapgtl traphil traplel traplsl trapltl trapmil trapnel
  trappll traptl trapvcl trapvsl: #l 13c
- tstb: ;b 13f
- tstw: *w 13f
- tstl: *l 13f
- unlk: As 13f
)chains";

// The aliases in load order.
constexpr std::string_view reference_aliases = R"aliases(
add = addw, adda = addaw, addi = addiw, addq = addqw, addx = addxw, asl = aslw, asr = asrw, bhi =
bhiw, bls = blsw, bcc = bccw, bcs = bcsw, bne = bnew, beq = beqw, bvc = bvcw, bvs = bvsw, bpl =
bplw, bmi = bmiw, bge = bgew, blt = bltw, bgt = bgtw, ble = blew, bra = braw, bsr = bsrw, bhib =
bhis, blsb = blss, bccb = bccs, bcsb = bcss, bneb = bnes, beqb = beqs, bvcb = bvcs, bvsb = bvss,
bplb = bpls, bmib = bmis, bgeb = bges, bltb = blts, bgtb = bgts, bleb = bles, brab = bras, bsrb =
bsrs, bhs = bccw, bhss = bccs, bhsb = bccs, bhsw = bccw, bhsl = bccl, br = braw, brs = bras, brb =
bras, brw = braw, brl = bral, jfnlt = bcc, jfngt = ble, jfeq = beqs, bchgb = bchg, bchgl = bchg,
bclrb = bclr, bclrl = bclr, bsetb = bset, bsetl = bset, btstb = btst, btstl = btst, cas2 = cas2w,
cas = casw, chk2 = chk2w, chk = chkw, clr = clrw, cmp2 = cmp2w, cmpa = cmpaw, cmpi = cmpiw, cmpm =
cmpmw, cmp = cmpw, dbccw = dbcc, dbcsw = dbcs, dbeqw = dbeq, dbfw = dbf, dbgew = dbge, dbgtw =
dbgt, dbhiw = dbhi, dblew = dble, dblsw = dbls, dbltw = dblt, dbmiw = dbmi, dbnew = dbne, dbplw =
dbpl, dbtw = dbt, dbvcw = dbvc, dbvsw = dbvs, dbhs = dbcc, dbhsw = dbcc, dbra = dbf, dbraw = dbf,
tdivsl = divsl, divs = divsw, divu = divuw, ext = extw, extbw = extw, extwl = extl, fbneq = fbne,
fbsneq = fbsne, fdbneq = fdbne, fdbsneq = fdbsne, fmovecr = fmovecrx, fmovm = fmovem, fsneq =
fsne, fssneq = fssne, ftrapneq = ftrapne, ftrapsneq = ftrapsne, fjneq = fjne, fjsneq = fjsne, jmpl
= jmp, jmps = jmp, jsrl = jsr, jsrs = jsr, leal = lea, lsl = lslw, lsr = lsrw, movea = moveaw,
movem = movemw, movml = moveml, movmw = movemw, movm = movemw, movep = movepw, movpw = movepw,
moves = movesw, muls = mulsw, mulu = muluw, nbcdb = nbcd, neg = negw, negx = negxw, not = notw,
peal = pea, rol = rolw, ror = rorw, roxl = roxlw, roxr = roxrw, sbcdb = sbcd, sccb = scc, scsb =
scs, seqb = seq, sfb = sf, sgeb = sge, sgtb = sgt, shib = shi, sleb = sle, slsb = sls, sltb = slt,
smib = smi, sneb = sne, splb = spl, stb = st, svcb = svc, svsb = svs, sfge = sge, sfgt = sgt, sfle
= sle, sflt = slt, sfneq = sne, suba = subaw, subi = subiw, subq = subqw, sub = subw, subx =
subxw, swapw = swap, tasb = tas, tpcc = trapcc, tcc = trapcc, tst = tstw, jbra = jra, jbhi = jhi,
jbls = jls, jbcc = jcc, jbcs = jcs, jbne = jne, jbeq = jeq, jbvc = jvc, jbvs = jvs, jbpl = jpl,
jbmi = jmi, jbge = jge, jblt = jlt, jbgt = jgt, jble = jle, movql = moveq, moveql = moveq, movl =
movel, movq = moveq, moval = moveal, movaw = moveaw, movb = moveb, movc = movec, movecl = movec,
movpl = movepl, movw = movew, movsb = movesb, movsl = movesl, movsw = movesw, tdivul = divul,
fmovb = fmoveb, fsmovb = fsmoveb, fdmovb = fdmoveb, fmovd = fmoved, fsmovd = fsmoved, fmovl =
fmovel, fsmovl = fsmovel, fdmovl = fdmovel, fmovp = fmovep, fsmovp = fsmovep, fdmovp = fdmovep,
fmovs = fmoves, fsmovs = fsmoves, fdmovs = fdmoves, fmovw = fmovew, fsmovw = fsmovew, fdmovw =
fdmovew, fmovx = fmovex, fsmovx = fsmovex, fdmovx = fdmovex, fmovcr = fmovecr, fmovcrx = fmovecrx,
ftestb = ftstb, ftestd = ftstd, ftestl = ftstl, ftestp = ftstp, ftests = ftsts, ftestw = ftstw,
ftestx = ftstx.
)aliases";

// One expected table row, cut from the reference text. The strings own their characters because
// the pieces they come from are temporaries. An empty descriptor means an instruction without
// operands.
struct reference_row {
  std::string mnemonic;
  std::string descriptor;
  std::uint32_t cpu_mask;
};

// Returns the pieces between separators, keeping empty ones, so the result has at least one
// element: a text without a separator comes back whole. The separator must not be empty, since the
// search advances only by its length past each match.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    // For the last piece end is npos, which makes the count huge; substr cuts it down to what is
    // left of the text. The piece is stored before the return below, so the tail is not lost.
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + separator.size();
  }
}

// Joins continuation lines (indented) to their "- " line.
std::vector<std::string> logical_lines(std::string_view text) {
  std::vector<std::string> lines;
  // The raw string begins and ends with a newline, so split yields an empty first and last piece.
  // They match neither prefix and drop out. An indented line needs an entry before it, because it
  // is appended to the last one.
  for (const std::string& line : split(text, "\n")) {
    // Searching backwards from position 0 can match only at the start, which makes rfind a prefix
    // test. The blank put in when a continuation is joined restores the separator at the break: a
    // line ending in "13f," followed by "DdDs 13f" reads "13f, DdDs 13f" again.
    if (line.rfind("- ", 0) == 0) lines.push_back(line.substr(2));
    else if (line.rfind("  ", 0) == 0) lines.back() += " " + line.substr(2);
  }
  return lines;
}

// Turns each reference line into the product of its names and variants. The line for divsl,
// divsll, divul and divull has two variants and so gives eight rows: both of divsl, then both of
// divsll, and so on.
std::vector<reference_row> expand_reference_chains() {
  std::vector<reference_row> rows;
  for (const std::string& line : logical_lines(reference_chains)) {
    // The first colon followed by a blank ends the names; no descriptor in the reference contains
    // a colon. When the variants start on a continuation line, the blank comes from the joining.
    std::size_t colon = line.find(": ");
    std::vector<std::string> names;
    std::istringstream name_stream(line.substr(0, colon));
    for (std::string n; name_stream >> n;) names.push_back(n);
    std::vector<std::pair<std::string, std::uint32_t>> variants;
    for (const std::string& v : split(line.substr(colon + 2), ", ")) {
      // The mask follows the last blank of a variant. "DsDd 13f" splits into the descriptor DsDd
      // and the mask text 13f.
      std::size_t blank = v.rfind(' ');
      std::string desc = v.substr(0, blank);
      // The table has an empty string for no operands, so the readable marker is replaced before
      // comparing.
      if (desc == "(none)") desc.clear();
      // The masks are written without a 0x prefix, so base 16 has to be given: 13f becomes 0x13f.
      variants.emplace_back(desc, std::stoul(v.substr(blank + 1), nullptr, 16));
    }
    // Names are the outer loop and variants the inner one, which keeps all rows of a mnemonic
    // together. That is the order the table is expected to have.
    for (const std::string& n : names)
      for (const auto& [desc, mask] : variants) rows.push_back({n, desc, mask});
  }
  return rows;
}

// Compares the table with the reference row by row, so order counts: moving a variant within its
// chain fails even if no row is lost.
TEST(opcode_table, rows_follow_the_reference_chains) {
  std::vector<reference_row> want = expand_reference_chains();
  // Checks the expansion itself first. An edit to the reference that drops or splits a variant
  // shows up here and not as a long run of shifted rows.
  ASSERT_EQ(want.size(), 1486u);
  auto table = opcode_table();
  // The loop indexes both sides with the same i, so unequal sizes have to stop the test here.
  ASSERT_EQ(table.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(table[i].mnemonic, want[i].mnemonic);
    EXPECT_EQ(table[i].operand_spec, want[i].descriptor);
    EXPECT_EQ(table[i].cpu_mask, want[i].cpu_mask) << want[i].mnemonic << " " << want[i].descriptor;
  }
}

// A mnemonic's rows must form one unbroken run, because the hash loader treats a name that comes
// back after another one as a fatal duplicate, as a_split_chain_cannot_be_hashed shows.
TEST(opcode_table, mnemonics_are_contiguous) {
  std::set<std::string_view> closed;
  std::string_view current;
  for (const opcode_entry& row : opcode_table()) {
    if (row.mnemonic == current) continue;
    // A name is inserted when its run begins. If it is already in the set, an earlier run of the
    // same name has ended, and the insertion reports false.
    EXPECT_TRUE(closed.insert(row.mnemonic).second) << row.mnemonic << " appears in two runs";
    current = row.mnemonic;
  }
  // With one insertion per distinct name, this is the number of mnemonics. The hash tests use the
  // same 1119 in their count of entries.
  EXPECT_EQ(closed.size(), 1119u);
}

// Counts the rows for each processor mask. The expected counts add up to the 1486 rows of the
// table, so a row whose mask changes disturbs two of them.
TEST(opcode_table, processor_mask_counts) {
  // Rows per processor set.
  const std::map<std::uint32_t, int> want = {
      {0x13f, 380}, {0x13e, 13}, {0x13c, 86}, {0x120, 1},  {0x100, 25}, {0x88, 31}, {0x80, 132},
      {0x70, 635},  {0x3c, 19},  {0x30, 153}, {0x20, 2},   {0x10, 2},   {0x8, 5},   {0x4, 2}};
  std::map<std::uint32_t, int> got;
  for (const opcode_entry& row : opcode_table()) ++got[row.cpu_mask];
  // Whole maps are compared, so a mask that is not listed fails too.
  EXPECT_EQ(got, want);
}

// Rows whose bits and masks are fixed outright.
TEST(opcode_table, reference_encodings) {
  // The first instruction word sits in the upper 16 bits and the second in the lower 16. The mask
  // marks the fixed bits. For abcd the first word's mask 0xf1f8 leaves 0x0e07 clear, which are the
  // two three-bit register fields its operands fill.
  struct known {
    const char* mnemonic;
    std::uint32_t bits, mask;
    const char* descriptor;
    std::uint32_t cpu;
  };
  const known rows[] = {
      {"abcd", 0xc1000000, 0xf1f80000, "DsDd", 0x13f},
      {"addw", 0x50400000, 0xf1c00000, "Qd%w", 0x13f},
      {"addw", 0xd0c00000, 0xf1c00000, "*wAd", 0x13f},
      {"beql", 0x67ff0000, 0xffff0000, "BL", 0x13c},
      {"beqs", 0x67000000, 0xff000000, "BB", 0x13f},
      {"jeq", 0x67000000, 0xff000000, "Bg", 0x13f},
      {"dbf", 0x51c80000, 0xfff80000, "DsBw", 0x13f},
      {"cas2w", 0x0cfc0000, 0xffff0e38, "D3D6D2D5r1r4", 0x3c},
      {"divsl", 0x4c400c00, 0xffc08ff8, ";lD3D1", 0x13c},
      {"fabsx", 0xf0000018, 0xf1c0e07f, "IiF8F7", 0x70},
      {"fjeq", 0xf0810000, 0xf1bf0000, "IdBc", 0x70},
      {"fmovep", 0xf0006c00, 0xf1c0fc00, "IiF7~pkC", 0x70},
      {"movec", 0x4e7b0000, 0xffff0000, "R1Jj", 0x13e},
      {"pmove", 0xf0004000, 0xffc0e3ff, "|sW8", 0x88},
      {"ptestr", 0xf0008310, 0xffc0e310, "T3&st8A9", 0x88},
  };
  for (const known& k : rows) {
    bool found = false;
    for (const opcode_entry& row : opcode_table()) {
      // The descriptor is needed besides the name, since a mnemonic such as addw has several rows
      // with different bits.
      if (std::strcmp(row.mnemonic, k.mnemonic) != 0 || std::strcmp(row.operand_spec, k.descriptor))
        continue;
      found = true;
      EXPECT_EQ(row.opcode_bits, k.bits) << k.mnemonic << " " << k.descriptor;
      EXPECT_EQ(row.opcode_mask, k.mask) << k.mnemonic << " " << k.descriptor;
      EXPECT_EQ(row.cpu_mask, k.cpu) << k.mnemonic << " " << k.descriptor;
      // Only the first row with this name and descriptor is compared.
      break;
    }
    // Without this check a renamed mnemonic or changed descriptor would match no row, and its
    // expectations would be skipped in silence.
    EXPECT_TRUE(found) << k.mnemonic << " " << k.descriptor;
  }
}

// The first variant of a mnemonic with the given descriptor.
const opcode_entry* find_row(std::string_view mnemonic, std::string_view descriptor) {
  // The address of the matching row leaves this loop, so opcode_table() has to give a view of
  // storage that outlives the call. The caller below also relies on the next row following it in
  // memory.
  for (const opcode_entry& row : opcode_table())
    if (row.mnemonic == mnemonic && row.operand_spec == descriptor) return &row;
  // Null tells the caller that no row has this name and descriptor.
  return nullptr;
}

// Base words worked out by hand from the manuals' instruction formats, for
// families the capstone cross-check cannot decode (68851 and 68030 MMU,
// 68040/68060 MMU, CPU32, and the 68881 forms capstone misreads).
TEST(opcode_table, hand_assembled_encodings) {
  // Like the table above, but with the number of instruction words in place of the full mask,
  // since the words follow from the mask.
  struct known {
    const char* mnemonic;
    const char* descriptor;
    std::uint32_t bits;
    int words;
  };
  // The second words can be added up from their fields. For tblsnw, 0x0d40 is 0x0800 for signed,
  // 0x0400 for no rounding, 0x0100 for the table in memory and 0x0040 for the word size. Byte size
  // leaves the size field at 0, as in 0x0900 for tblsb, and long size gives 0x0080, as in 0x0480
  // for tblunl.
  const known rows[] = {
      // 68851 / 68030: F-line with coprocessor id 0.
      {"pflusha", "", 0xf0002400, 2},        // 001 mode 001
      {"pflush", "T3T9&s", 0xf0003810, 2},   // mode 110, fc immediate 1xxxx
      {"pflushs", "D3T9", 0xf0003408, 2},    // mode 101, fc in Dn 01rrr
      {"pflushr", "|s", 0xf000a000, 2},
      {"ploadr", "f3&s", 0xf0002200, 2},     // R/W 1 (read), fc sfc/dfc
      {"ploadw", "D3&s", 0xf0002008, 2},
      {"pvalid", "Vs&s", 0xf0002800, 2},
      {"pvalid", "A3&s", 0xf0002c00, 2},
      {"pmove", "*l38", 0xf0000000, 2},      // 68030 tt0/tt1 format 000
      {"pmove", "38%s", 0xf0000200, 2},      // direction bit: to memory
      {"pmove", "Z8%s", 0xf0006600, 2},      // pcsr: 011 001 1
      {"pmove", "*wX3", 0xf0006000, 2},      // badn/bacn: 011 1pp 0
      {"pmovefd", "|sW8", 0xf0004100, 2},    // flush-disable bit 8
      {"ptestw", "D3&st8A9", 0xf0008108, 2}, // 100 lll 0 1 rrr 01ddd
      {"pbbs", "Bc", 0xf0800000, 1},
      {"pbacw", "BW", 0xf0870000, 1},
      {"pdbws", "DsBw", 0xf0480008, 2},
      {"psgc", "$s", 0xf040000d, 2},
      {"ptrapicl", "#l", 0xf07b000b, 2},
      {"ptrapas", "", 0xf07c0006, 2},
      {"psave", "-s", 0xf1200000, 1},
      {"prestore", "&s", 0xf1400000, 1},
      // 68040 / 68060 on-chip MMU.
      {"pflusha", "", 0xf5180000, 1},        // second variant, checked below
      {"pflushn", "as", 0xf5000000, 1},
      {"pflushan", "", 0xf5100000, 1},
      {"ptestw", "as", 0xf5480000, 1},
      {"ptestr", "as", 0xf5680000, 1},
      {"plpaw", "as", 0xf5880000, 1},
      {"plpar", "as", 0xf5c80000, 1},
      // CPU32.
      {"bgnd", "", 0x4afa0000, 1},
      {"lpstop", "#w", 0xf80001c0, 2},
      {"tblsb", "`sD1", 0xf8000900, 2},      // signed (bit 11), table in memory (bit 8), round
      {"tblsnw", "`sD1", 0xf8000d40, 2},     // no rounding (bit 10)
      {"tblub", "`sD1", 0xf8000100, 2},      // unsigned, table in memory
      {"tblsnb", "DsD3D1", 0xf8000c00, 2},   // signed, no rounding, register interpolate
      {"tbluw", "DsD3D1", 0xf8000040, 2},    // unsigned, register interpolate
      {"tblunl", "DsD3D1", 0xf8000480, 2},
      // 68881 forms capstone misreads.
      {"fsincosx", "IiF8F3F7", 0xf0000030, 2},
      {"fsincosb", "Ii;bF3F7", 0xf0005830, 2},
      {"fmoveb", "IiF7$b", 0xf0007800, 2},   // 011 format 110
      {"fmovex", "IiF7~x", 0xf0006800, 2},
      {"fmovep", "IiF7~pDk", 0xf0007c00, 2}, // dynamic k-factor format 111
      {"fmoveml", "IiL8~s", 0xf000a000, 2},
      {"fmoveml", "Ii*lL8", 0xf0008000, 2},
      {"fmovemx", "IiDk-s", 0xf020e800, 2},  // -(An) mode in the opcode
      {"fmovemx", "Ii+sDk", 0xf018d800, 2},  // (An)+ mode in the opcode
      {"fmovemx", "IdL3-s", 0xf020e000, 2},
      {"ftanhx", "IiF8F7", 0xf0000009, 2},
      {"fssqrtb", "Ii;bF7", 0xf0005841, 2},
      {"fdsqrtx", "IiF8F7", 0xf0000045, 2},
      {"fabsp", "Ii;pF7", 0xf0004c18, 2},
      // Integer forms capstone misreads.
      {"roxrb", "DdDs", 0xe0300000, 1},
      {"sbcd", "-s-d", 0x81080000, 1},
  };
  for (const known& k : rows) {
    const opcode_entry* row = find_row(k.mnemonic, k.descriptor);
    // The mnemonic pflusha has two rows with an empty descriptor, one after the other: the
    // two-word form of the 68851 and 68030, then the one-word form of the 68040 and 68060.
    // find_row gives the first, so the expectation 0xf5180000 has to move one row on.
    if (std::strcmp(k.mnemonic, "pflusha") == 0 && k.bits == 0xf5180000) row = row + 1;
    ASSERT_NE(row, nullptr) << k.mnemonic << " " << k.descriptor;
    EXPECT_EQ(row->opcode_bits, k.bits) << k.mnemonic << " " << k.descriptor;
    // A second opcode word exists exactly when the mask fixes a bit in the lower 16. The mask
    // 0xfff80000 therefore means one word and 0xffff0e38 means two.
    EXPECT_EQ((row->opcode_mask & 0xffff) ? 2 : 1, k.words) << k.mnemonic << " " << k.descriptor;
  }
}

// Condition fields against the predicate tables of the manuals, for every
// conditional family (capstone cannot tell the signalling floating-point
// predicates from the quiet ones, nor decode the 68851 ones at all).
TEST(opcode_table, condition_fields_match_the_mnemonics) {
  // In these three lists the position of a name is its condition code, so the order must not
  // change. Here "eq" is entry 7, which is the low digit of the 0x67 that beqs starts with.
  const std::vector<std::string> integer_cc = {"t",  "f",  "hi", "ls", "cc", "cs", "ne", "eq",
                                               "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};
  // These are the 32 predicates of the floating-point unit. The first 16 do not signal on
  // unordered operands and the later 16 do, so "eq" is 1 while "seq" is 17.
  const std::vector<std::string> fp_cc = {
      "f",  "eq",  "ogt",  "oge", "olt", "ole", "ogl", "or",  "un",  "ueq", "ugt",
      "uge", "ult", "ule", "ne",  "t",   "sf",  "seq", "gt",  "ge",  "lt",  "le",
      "gl", "gle", "ngle", "ngl", "nle", "nlt", "nge", "ngt", "sne", "st"};
  // The 68851 conditions come in pairs, set at the even position and clear at the odd one: "as" is
  // 6 and "ac" is 7.
  const std::vector<std::string> mmu_cc = {"bs", "bc", "ls", "lc", "ss", "sc", "as", "ac",
                                           "ws", "wc", "is", "ic", "gs", "gc", "cs", "cc"};
  std::vector<std::string> branch_cc = integer_cc;
  branch_cc[0] = "ra";  // condition 0 is bra, 1 bsr
  branch_cc[1] = "sr";
  // Describes how to recognise the rows of one conditional family and where their condition sits.
  // A row belongs if it has the prefix, one of the descriptors, and a known condition after the
  // prefix.
  struct family {
    const char* prefix;
    std::vector<const char*> descriptors;
    // Points at one of the local lists in this test, which live as long as the families do.
    const std::vector<std::string>* names;
    const char* suffixes;  // size letters that may follow the condition
    int shift;             // where the field sits in the 32 bits
    std::uint32_t field;
    int rows;              // how many rows the family has
  };
  // After the prefix "j" the unconditional names leave "ra" and "bsr", because the call is spelled
  // jbsr. The branch family leaves "sr" from bsr, so the two cannot share a list.
  std::vector<std::string> jump_cc = integer_cc;
  jump_cc[0] = "ra";
  jump_cc[1] = "bsr";
  // The expected counts are conditions times forms: 16 times 3 for the branches, 32 times 2 for
  // fb, 32 times 3 for ftrap, 16 times 3 for ptrap.
  const family families[] = {
      {"b", {"BW", "BL", "BB"}, &branch_cc, "wls", 24, 0xf, 48},
      {"j", {"Bg"}, &jump_cc, "", 24, 0xf, 16},
      {"db", {"DsBw"}, &integer_cc, "", 24, 0xf, 16},
      {"s", {"$s"}, &integer_cc, "", 24, 0xf, 16},
      {"trap", {"", "#w", "#l"}, &integer_cc, "wl", 24, 0xf, 48},
      {"fb", {"IdBW", "IdBC"}, &fp_cc, "l", 16, 0x3f, 64},
      {"fj", {"IdBc"}, &fp_cc, "", 16, 0x3f, 32},
      {"fdb", {"IiDsBw"}, &fp_cc, "", 0, 0x3f, 32},
      {"fs", {"Ii$s"}, &fp_cc, "", 0, 0x3f, 32},
      {"ftrap", {"Ii", "Ii^w", "Ii^l"}, &fp_cc, "wl", 0, 0x3f, 96},
      {"pb", {"Bc", "BW"}, &mmu_cc, "w", 16, 0x3f, 32},
      {"pdb", {"DsBw"}, &mmu_cc, "", 0, 0x3f, 16},
      {"ps", {"$s"}, &mmu_cc, "", 0, 0x3f, 16},
      {"ptrap", {"", "#w", "#l"}, &mmu_cc, "wl", 0, 0x3f, 48},
  };
  for (const family& f : families) {
    int rows = 0;
    for (const opcode_entry& row : opcode_table()) {
      std::string_view mn = row.mnemonic;
      // A prefix alone is not enough, because "b" also begins bset and "s" also begins sbcd. The
      // descriptor and the condition lookup sort those out.
      if (mn.rfind(f.prefix, 0) != 0) continue;
      bool listed = false;
      for (const char* d : f.descriptors) listed |= std::strcmp(d, row.operand_spec) == 0;
      if (!listed) continue;
      std::string rest(mn.substr(std::strlen(f.prefix)));
      auto code_of = [&](const std::string& name) {
        for (std::size_t i = 0; i < f.names->size(); ++i)
          if ((*f.names)[i] == name) return static_cast<int>(i);
        return -1;
      };
      // The whole remainder is tried before a size letter is taken off, since conditions such as
      // "gl" and "pl" end in a size letter themselves. In fbgll the remainder "gll" is no
      // condition, so the last letter goes and "gl" is found at 22.
      int code = code_of(rest);
      if (code < 0 && !rest.empty() && std::strchr(f.suffixes, rest.back()))
        code = code_of(rest.substr(0, rest.size() - 1));
      if (code < 0) continue;  // another mnemonic with the same prefix
      ++rows;
      // For pbacw the bits are 0xf0870000. Shifted right by 16 they give 0xf087, and the field
      // 0x3f keeps 7, which is the position of "ac". Families that carry the condition in the
      // second word use a shift of 0.
      EXPECT_EQ((row.opcode_bits >> f.shift) & f.field, static_cast<std::uint32_t>(code))
          << mn << " " << row.operand_spec;
    }
    // Rows that match nothing are skipped above, so only this count shows that a family lost a
    // member or that the matching stopped working.
    EXPECT_EQ(rows, f.rows) << f.prefix;
  }
}

// Kind and placement letters the instruction assembler knows; anything else
// would stop the run with "failed sanity check.".
TEST(opcode_table, descriptors_use_known_letters) {
  // These letters go in the first position of a pair and stand for operands given by an effective
  // address. They accept only the places in the next list.
  const std::string_view ea_kinds = "!`$%&*/;?@~|";
  const std::string_view ea_places = "sbwlfFxpd";
  const std::string_view number_places = "sdiegtj123456789CDLk";
  // The remaining kinds. '#', '^' and 'B' appear here too, but the loop handles them in branches
  // of their own before it consults this list.
  const std::string_view other_kinds = "#^TkMQtO+-AadDRrFIJLlsSCUVYZfc0123WX_B";
  for (const opcode_entry& row : opcode_table()) {
    std::string_view spec = row.operand_spec;
    SCOPED_TRACE(std::string(row.mnemonic) + " " + std::string(spec));
    // A descriptor is a row of two-letter pairs, kind then place, so an odd length means a letter
    // is missing. The test stops, as reading the pairs would run past the end.
    ASSERT_EQ(spec.size() % 2, 0u);
    for (std::size_t i = 0; i < spec.size(); i += 2) {
      char kind = spec[i], place = spec[i + 1];
      if (ea_kinds.find(kind) != std::string_view::npos) {
        EXPECT_NE(ea_places.find(place), std::string_view::npos);
      } else if (kind == '#' || kind == '^') {
        // Immediate operands have their own places. Sizes such as 'b' and 'w' stand beside places
        // for an immediate that goes into an opcode field, as in "#3&s" of fmovemx.
        EXPECT_NE(std::string_view("bwWl38Cj").find(place), std::string_view::npos);
      } else if (kind == 'B') {
        // Branch operands also have their own places, which tell a fixed size such as "BW" from
        // the "Bg" used by the jump mnemonics like jra.
        EXPECT_NE(std::string_view("BWLCcgw").find(place), std::string_view::npos);
      } else {
        // An unknown kind ends the whole test, while a wrong place is recorded and the remaining
        // rows are still looked at.
        ASSERT_NE(other_kinds.find(kind), std::string_view::npos);
        // Kinds that install nothing may carry any placement letter.
        if (std::string_view("SCUVYZ").find(kind) == std::string_view::npos)
          EXPECT_TRUE(number_places.find(place) != std::string_view::npos ||
                      std::string_view("bwlW").find(place) != std::string_view::npos);
      }
    }
    // Floating-point variants start with the coprocessor id, whose field is
    // left clear.
    if (spec.rfind("I", 0) == 0) EXPECT_EQ(row.opcode_bits & 0x0e000000u, 0u);
  }
}

// A bit set outside the mask would be fixed by the opcode and left free by the mask at once. For
// abcd, 0xc1000000 has no bit outside 0xf1f80000.
TEST(opcode_table, bits_lie_inside_the_mask) {
  for (const opcode_entry& row : opcode_table()) {
    EXPECT_EQ(row.opcode_bits & ~row.opcode_mask, 0u) << row.mnemonic << " " << row.operand_spec;
    // A one-word variant has no second word.
    if ((row.opcode_mask & 0xffff) == 0)
      EXPECT_EQ(row.opcode_bits & 0xffff, 0u) << row.mnemonic << " " << row.operand_spec;
  }
}

// Order is checked as well as content, because an alias may name an earlier alias: fmovcr refers
// to fmovecr, which must have been loaded from its own pair by then.
TEST(opcode_table, aliases_in_load_order) {
  std::string text(reference_aliases);
  // Line breaks become blanks so that a pair split across two lines reads normally again: "jmpl"
  // at a line end and "= jmp" on the next become "jmpl = jmp". The blanks at both ends and the
  // closing period are then removed, or they would stick to the first and last names.
  for (char& c : text)
    if (c == '\n') c = ' ';
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  std::vector<std::string> pairs = split(text, ", ");
  auto aliases = opcode_aliases();
  ASSERT_EQ(pairs.size(), 225u);
  // Both sizes are asserted, since the loop takes its bound from the pairs and indexes the aliases
  // with it.
  ASSERT_EQ(aliases.size(), 225u);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::vector<std::string> sides = split(pairs[i], " = ");
    // Exactly two sides are needed before sides[1] is read. A missing comma in the reference would
    // give three.
    ASSERT_EQ(sides.size(), 2u) << pairs[i];
    EXPECT_EQ(aliases[i].alias, sides[0]) << i;
    EXPECT_EQ(aliases[i].target, sides[1]) << i;
  }
}

// ---------------------------------------------------------------------------
// Cross-check of the bits with an independent decoder (capstone), through
// opcodes_capstone.py next to this file.

struct temp_file {
  // Stays empty when the file could not be created. Users assert that it is not empty before they
  // use it.
  std::string path;
  explicit temp_file(const char* stem) {
    const char* dir = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. The six X characters at the end are required by
    // mkstemp, which replaces them to make the name unique.
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/" + stem + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkstemp writes the final name into its argument, so it gets a writable copy that ends in a
    // NUL.
    buf.push_back('\0');
    int fd = mkstemp(buf.data());  // created exclusively
    if (fd >= 0) {
      // Only the name is needed from here on. The empty file stays on disk, which lets the
      // decoder's output be opened without creating it.
      close(fd);
      path = buf.data();
    }
  }
  // Removes the file when the object goes out of scope, also when an assertion leaves the test
  // early.
  ~temp_file() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

// Runs the decoder script on `input`; the exit status, or -1 when it could
// not be started.
int run_decoder(const std::string& script, const std::string& input, const std::string& output) {
  // The actions are carried out in the child before the interpreter starts, so the standard
  // streams of the test process stay as they are.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 0 becomes the row list, which the script reads as its standard input.
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  // Descriptor 1 becomes the output file. There is no O_CREAT, so the file must already exist, as
  // a temp_file does; the mode argument is then unused.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_TRUNC, 0);
  const char* python = "/usr/bin/python3";
  // The spawn interface takes non-const pointers, hence the casts. The list must end in a null
  // pointer.
  std::vector<char*> argv = {const_cast<char*>(python), const_cast<char*>(script.c_str()), nullptr};
  pid_t pid;
  // posix_spawn does not search PATH, so the interpreter is given by its full path. It returns the
  // error number itself, and 0 means the child was created.
  int rc = posix_spawn(&pid, python, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // A child ended by a signal has no exit status, so that also counts as -1 and cannot pass for
  // success.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Tries the import in a real interpreter, since Python being installed says nothing about the
// module. Python exits with a nonzero status when the import fails.
bool capstone_available() {
  if (access("/usr/bin/python3", X_OK) != 0) return false;
  pid_t pid;
  const char* argv[] = {"/usr/bin/python3", "-c", "import capstone", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Discards the traceback of a failed import, which is an expected outcome here and would clutter
  // the test output.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(opcode_table, bits_agree_with_capstone) {
  // A missing decoder skips the test and does not fail it. The other table tests do not depend on
  // it.
  if (!capstone_available()) GTEST_SKIP() << "python3-capstone is not installed";
  // The script is found through the path of this source file as given to the compiler, so that
  // path must still be valid from the directory where the test runs.
  std::string script =
      (std::filesystem::path(__FILE__).parent_path() / "opcodes_capstone.py").string();
  temp_file input("opcodes_in"), output("opcodes_out");
  ASSERT_FALSE(input.path.empty());
  ASSERT_FALSE(output.path.empty());
  {
    // The stream lives in a block of its own, so it is flushed and closed before the decoder opens
    // the file.
    std::ofstream in(input.path);
    char line[64];
    for (const opcode_entry& row : opcode_table()) {
      // One line per row with tabs between five fields: mnemonic, bits, mask, descriptor,
      // processor mask. The first row of abcd is written as abcd, c1000000, f1f80000, DsDd, 13f.
      // The two numbers are padded to eight digits, and the processor mask is plain hexadecimal.
      std::snprintf(line, sizeof line, "\t%08x\t%08x\t", row.opcode_bits, row.opcode_mask);
      in << row.mnemonic << line << row.operand_spec << '\t' << std::hex << row.cpu_mask
         << std::dec << '\n';
    }
  }
  ASSERT_EQ(run_decoder(script, input.path, output.path), 0);

  std::ifstream out(output.path);
  std::map<std::string, int> verdicts;
  std::set<std::string> checked;  // mnemonics with at least one decoded row
  int lines = 0;
  for (std::string line; std::getline(out, line);) {
    ++lines;
    std::vector<std::string> f = split(line, "\t");
    // The verdict comes first and the mnemonic second, and both are read below.
    ASSERT_GE(f.size(), 3u) << line;
    ++verdicts[f[0]];
    if (f[0] == "ok") checked.insert(f[1]);
    // Verdicts other than "mismatch" pass here, including rows that were not decoded. The line
    // count and the list of mnemonics below keep a script that decodes little from passing.
    EXPECT_NE(f[0], "mismatch") << line;
  }
  // One verdict is expected for each row of the table, so a script that stops early is noticed
  // even if it exits with 0.
  EXPECT_EQ(lines, 1486);
  // The check really decodes: one mnemonic of every integer and
  // floating-point family passes through capstone.
  for (const char* m : {"abcd", "addw", "addqw", "andi", "aslw", "bhiw", "bral", "jeq", "btst",
                        "bfins", "bkpt", "callm", "cas2w", "casl", "chk2b", "cinva", "clrl",
                        "cmpml", "dbf", "divsl", "eor", "exg", "extbl", "fabsx", "faddb", "fbeq",
                        "fdbne", "fmovecrx", "fmovemx", "fsave", "fseq", "ftrapeqw", "ftstx",
                        "jbsr", "lea", "linkl", "movec", "moveml", "movepl", "moveq", "movel",
                        "movesw", "move16", "mulul", "pack", "rtd", "rtm", "subl", "trap",
                        "trapccl", "tstw", "unlk"})
    EXPECT_TRUE(checked.count(m)) << m << " was not decoded";
}

// ---------------------------------------------------------------------------
// The opcode hash.

// The chain of a mnemonic as descriptor strings.
std::vector<std::string> chain_of(std::string_view mnemonic) {
  // Follows the links from the first variant. An unknown mnemonic gives an empty list, and a
  // directive entry, known by its null operand_spec, gives "(directive)".
  std::vector<std::string> out;
  for (const opcode_variant* v = opcode_lookup(mnemonic); v; v = v->next_variant)
    out.emplace_back(v->operand_spec ? v->operand_spec : "(directive)");
  return out;
}

TEST(opcode_hash, every_mnemonic_maps_to_its_rows) {
  // The hash is global and another test may have left it in any state, so it is loaded before the
  // first lookup.
  opcode_hash_load(false);
  auto table = opcode_table();
  // There is no step in this loop header: the inner loop moves i over all rows of one mnemonic, so
  // each pass begins at the next name.
  for (std::size_t i = 0; i < table.size();) {
    const opcode_variant* v = opcode_lookup(table[i].mnemonic);
    ASSERT_NE(v, nullptr) << table[i].mnemonic;
    std::string_view name = table[i].mnemonic;
    // Walks the table rows and the linked variants in step. Both the number of variants and their
    // order have to agree.
    for (; i < table.size() && table[i].mnemonic == name; ++i, v = v->next_variant) {
      ASSERT_NE(v, nullptr) << name << " chain too short";
      // Both sides are character pointers, so this compares addresses and not text.
      EXPECT_EQ(v->operand_spec, table[i].operand_spec);  // the row's own text
      EXPECT_EQ(v->opcode_bits, table[i].opcode_bits);
      EXPECT_EQ(v->cpu_mask, table[i].cpu_mask);
      // Two letters describe one operand, so the twelve letters of D3D6D2D5r1r4 mean six operands.
      EXPECT_EQ(v->operand_count, static_cast<int>(std::strlen(table[i].operand_spec) / 2));
      EXPECT_EQ(v->word_count, (table[i].opcode_mask & 0xffff) ? 2 : 1);
    }
    // After the last row of the name the chain must have ended as well, so v has to be null here.
    EXPECT_EQ(v, nullptr) << name << " chain too long";
  }
  // 1119 mnemonics, 225 aliases, 12 directive names.
  EXPECT_EQ(opcode_hash()->used(), 1119u + 225u + 21u + 12u);  // 21 lo/hs names
}

TEST(opcode_hash, chains_counts_and_words) {
  opcode_hash_load(false);
  EXPECT_EQ(chain_of("addw"),
            (std::vector<std::string>{"Qd%w", "*wAd", "#w$w", "*wDd", "Dd~w"}));
  EXPECT_EQ(chain_of("movel"),
            (std::vector<std::string>{"MsDd", "*l$d", "*lAd", "AsUd", "UdAs"}));
  const opcode_variant* cas2 = opcode_lookup("cas2w");
  ASSERT_NE(cas2, nullptr);
  EXPECT_EQ(cas2->operand_count, 6);
  EXPECT_EQ(cas2->word_count, 2);
  const opcode_variant* rts = opcode_lookup("rts");
  ASSERT_NE(rts, nullptr);
  EXPECT_EQ(rts->operand_count, 0);
  EXPECT_EQ(rts->word_count, 1);
  EXPECT_EQ(rts->opcode_bits, 0x4e750000u);
  // Lookup is exact: no case folding, no dots.
  EXPECT_EQ(opcode_lookup("ADDW"), nullptr);
  EXPECT_EQ(opcode_lookup("add.w"), nullptr);
  EXPECT_EQ(opcode_lookup("xyz"), nullptr);
  EXPECT_EQ(opcode_lookup(""), nullptr);
}

TEST(opcode_hash, aliases_share_their_targets_chain) {
  opcode_hash_load(false);
  for (const opcode_alias& a : opcode_aliases()) {
    EXPECT_NE(opcode_lookup(a.alias), nullptr) << a.alias;
    // The pointers are compared, so an alias must lead to the very same chain as its target. An
    // equal copy would fail.
    EXPECT_EQ(opcode_lookup(a.alias), opcode_lookup(a.target)) << a.alias << " = " << a.target;
  }
  // Through an alias of an alias.
  EXPECT_EQ(opcode_lookup("fmovcr"), opcode_lookup("fmovecrx"));
  EXPECT_EQ(opcode_lookup("jfnlt"), opcode_lookup("bccw"));
  EXPECT_EQ(opcode_lookup("add"), opcode_lookup("addw"));
}

TEST(opcode_hash, lo_and_hs_share_the_cs_and_cc_chains) {
  // lo is cs, hs is cc, in every family and size that has the condition.
  const std::pair<const char*, const char*> pairs[] = {
      {"blo", "bcs"},         {"blos", "bcss"},       {"blob", "bcsb"},       {"blow", "bcsw"},
      {"blol", "bcsl"},       {"bhs", "bcc"},         {"bhss", "bccs"},       {"bhsl", "bccl"},
      {"jlo", "jcs"},         {"jhs", "jcc"},         {"jblo", "jbcs"},       {"jbhs", "jbcc"},
      {"slo", "scs"},         {"shs", "scc"},         {"slob", "scsb"},       {"shsb", "sccb"},
      {"dblo", "dbcs"},       {"dblow", "dbcsw"},     {"dbhs", "dbcc"},       {"traplo", "trapcs"},
      {"traphs", "trapcc"},   {"traplow", "trapcsw"}, {"traphsw", "trapccw"}, {"traplol", "trapcsl"},
      {"traphsl", "trapccl"},
  };
  opcode_hash_load(false);
  // The first name must exist before the comparison, or two failed lookups would both give null
  // and count as equal.
  for (const auto& [name, same] : pairs) {
    ASSERT_NE(opcode_lookup(name), nullptr) << name;
    EXPECT_EQ(opcode_lookup(name), opcode_lookup(same)) << name;
  }
  // MRI: the unsized names take the relaxable chains, like bcs and bcc.
  opcode_hash_load(true);
  EXPECT_EQ(opcode_lookup("blo"), opcode_lookup("jcs"));
  EXPECT_EQ(opcode_lookup("bhs"), opcode_lookup("jcc"));
  // Other tests look names up in the same hash, so the normal form is put back.
  opcode_hash_load(false);
}

TEST(opcode_hash, mri_branches_take_the_relaxable_chains) {
  const std::pair<const char*, const char*> pairs[] = {
      {"bhi", "jhi"}, {"bls", "jls"}, {"bcc", "jcc"}, {"bcs", "jcs"}, {"bne", "jne"},
      {"beq", "jeq"}, {"bvc", "jvc"}, {"bvs", "jvs"}, {"bpl", "jpl"}, {"bmi", "jmi"},
      {"bge", "jge"}, {"blt", "jlt"}, {"bgt", "jgt"}, {"ble", "jle"}, {"bra", "jra"},
      {"bsr", "jbsr"}};
  opcode_hash_load(false);
  // Outside MRI mode the plain name takes the word form only. This is the starting point that the
  // load below must change.
  EXPECT_EQ(opcode_lookup("bra"), opcode_lookup("braw"));
  EXPECT_EQ(chain_of("bra"), std::vector<std::string>{"BW"});
  opcode_hash_load(true);
  for (const auto& [name, target] : pairs)
    EXPECT_EQ(opcode_lookup(name), opcode_lookup(target)) << name;
  // In MRI mode "bra" has the chain of jra: a branch of open size first, then a jump to any
  // address the second variant accepts.
  EXPECT_EQ(chain_of("bra"), (std::vector<std::string>{"Bg", "!s"}));
  // Replacing keeps the count.
  EXPECT_EQ(opcode_hash()->used(), 1119u + 225u + 21u + 12u);  // 21 lo/hs names
  // The word forms stay reachable under their sized names.
  EXPECT_EQ(chain_of("braw"), std::vector<std::string>{"BW"});
  // Puts the normal branch names back for whatever test runs next in this process.
  opcode_hash_load(false);
}

TEST(opcode_hash, directive_entries) {
  opcode_hash_load(false);
  // Listed in the order of opcode_directives(), since the position matters below. Several names
  // may share a directive, such as "dc" and "dcw", or "sect" and "section".
  const std::tuple<const char*, const char*, int> want[] = {
      {"dcl", "dc.l", 4},   {"dc", "dc.w", 2},       {"dcw", "dc.w", 2},
      {"dcb", "dc.b", 1},   {"dsl", "ds.l", 4},      {"ds", "ds.w", 2},
      {"dsw", "ds.w", 2},   {"dsb", "ds.b", 1},      {"xdef", "xdef", 0},
      {"align", "align", 0}, {"sect", "section", 0}, {"section", "section", 0}};
  auto dirs = opcode_directives();
  ASSERT_EQ(dirs.size(), 12u);
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    const auto& [name, directive, arg] = want[i];
    EXPECT_STREQ(dirs[i].name, name);
    EXPECT_STREQ(dirs[i].directive, directive);
    EXPECT_EQ(dirs[i].argument, arg);
    // A directive sits in the same hash as the instructions and is told apart by a null
    // operand_spec. An instruction without operands has an empty string there instead.
    const opcode_variant* v = opcode_lookup(name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->operand_spec, nullptr) << name;
    // For a directive this field holds its position in the directive list and not a number of
    // operands. The entry for "ds" must have 5.
    EXPECT_EQ(v->operand_count, static_cast<int>(i)) << name;
    EXPECT_EQ(v->next_variant, nullptr) << name;
  }
}

// Small tables to reach the loader's failure paths.
constexpr opcode_entry tiny_rows[] = {
    {"nop", 0x4e710000, 0xffff0000, "", 0x13f},
    {"rts", 0x4e750000, 0xffff0000, "", 0x13f},
    {"nop", 0x4e710000, 0xffff0000, "", 0x13f},  // a second run of "nop"
};
// The second pair names the first, so "return" resolves only if aliases are entered one after the
// other.
constexpr opcode_alias good_alias[] = {{"ret", "rts"}, {"return", "ret"}};
// The target "rtx" is in none of the small tables, so the lookup of the target has to fail.
constexpr opcode_alias missing_alias[] = {{"ret", "rtx"}};
// The target exists here, but "rts" is already a mnemonic, which reaches the other failure.
constexpr opcode_alias clashing_alias[] = {{"rts", "nop"}};
// The target "jra" is not among the small rows. Loading this list is fatal in MRI mode and
// harmless outside it, where it is not read.
constexpr opcode_alias missing_mri[] = {{"bra", "jra"}};
// The first name is taken by a mnemonic and the second is free, so one entry is dropped and one is
// kept.
constexpr opcode_directive clashing_directive[] = {{"rts", "dc.w", 2}, {"dc", "dc.w", 2}};

TEST(opcode_hash, a_split_chain_cannot_be_hashed) {
  // All three rows are used here, so "nop" returns after "rts". The other tests take only the
  // first two.
  opcode_sources s{{tiny_rows, 3}, {}, {}, {}};
  // EXPECT_EXIT runs the load in a child process, so the fatal exit does not end the test program
  // and the hash of the parent is untouched. The text is matched against the child's stderr; the
  // two blanks after "Error:" are part of this message, while the alias messages have one.
  EXPECT_EXIT(opcode_hash_load(s, false), ::testing::ExitedWithCode(1),
              "Fatal error: Internal Error:  Can't hash nop: exists");
}

TEST(opcode_hash, alias_failures_are_fatal) {
  opcode_sources missing{{tiny_rows, 2}, missing_alias, {}, {}};
  EXPECT_EXIT(opcode_hash_load(missing, false), ::testing::ExitedWithCode(1),
              "Fatal error: Internal Error: Can't find rtx in hash table");
  opcode_sources clash{{tiny_rows, 2}, clashing_alias, {}, {}};
  EXPECT_EXIT(opcode_hash_load(clash, false), ::testing::ExitedWithCode(1),
              "Fatal error: Internal Error: Can't hash rts: exists");
  opcode_sources mri{{tiny_rows, 2}, {}, missing_mri, {}};
  // MRI mode has to be on, because otherwise the list with the missing target would not be read.
  EXPECT_EXIT(opcode_hash_load(mri, true), ::testing::ExitedWithCode(1),
              "Fatal error: Internal Error: Can't find jra in hash table");
}

TEST(opcode_hash, small_tables_load) {
  // MRI names are not looked at outside MRI mode; a directive whose name is
  // taken is dropped.
  opcode_sources s{{tiny_rows, 2}, good_alias, missing_mri, clashing_directive};
  opcode_hash_load(s, false);
  ASSERT_NE(opcode_lookup("return"), nullptr);
  // Equal pointers through two steps: "return" leads to "ret", and that leads to the chain of
  // "rts".
  EXPECT_EQ(opcode_lookup("return"), opcode_lookup("rts"));
  EXPECT_EQ(opcode_lookup("rts")->operand_spec, std::string_view(""));
  const opcode_variant* dc = opcode_lookup("dc");
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->operand_spec, nullptr);
  // The kept directive still has position 1. Dropping the entry before it does not renumber the
  // list.
  EXPECT_EQ(dc->operand_count, 1);
  // The five are nop, rts, ret, return and dc. The clashing directive and the MRI name add
  // nothing.
  EXPECT_EQ(opcode_hash()->used(), 5u);
  opcode_hash_load(false);
}

// opcode_lookup remembers recent names; every answer is the hash's own, for
// every name of the tables, case variants, near misses (a byte more or
// less, embedded NULs, long names) in repeated and mixed order, and after a
// load that changes what names map to (MRI branches, a small table).
void expect_lookups_match_the_hash(const std::vector<std::string>& names, std::mt19937& random) {
  // The first round meets names that may not be remembered yet, and the later rounds repeat them,
  // so an answer that is kept wrongly differs from the hash.
  for (int round = 0; round < 3; ++round) {
    for (const std::string& name : names) {
      // The reference answer comes straight from the hash and so does not pass through the
      // remembered names.
      const void* expected = hash_lookup(opcode_hash(), name);
      EXPECT_EQ(opcode_lookup(name), expected) << "`" << name << "' round " << round;
      // Only names of 1 to packed_mnemonic_max bytes have a packed form. Longer and empty ones are
      // checked through the string lookup alone.
      if (!name.empty() && name.size() <= packed_mnemonic_max)
        EXPECT_EQ(opcode_lookup_packed(pack_mnemonic(name)), expected) << "`" << name << "' packed, round " << round;
    }
    // A shuffled copy changes which names follow each other, so one name's entry is replaced by
    // others than before. The generator is passed by reference, so each call continues its
    // sequence and gets a new order.
    std::vector<std::string> shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (const std::string& name : shuffled) EXPECT_EQ(opcode_lookup(name), hash_lookup(opcode_hash(), name)) << name;
  }
}

// The packed form: byte i of the name at bits 8i, the length in the top
// byte; no packed word of length 0 or of more than seven bytes names a
// mnemonic.
TEST(opcode_hash, packed_mnemonics) {
  static_assert(pack_mnemonic("a") == 0x0100000000000061u);
  // Traced: 'm' is 0x6d at bits 0 to 7, then 'o' 0x6f, 'v' 0x76, 'e' 0x65 and 'l' 0x6c at bits 32
  // to 39. The length 5 fills the top byte, and the two bytes between stay zero.
  static_assert(pack_mnemonic("movel") == 0x0500006c65766f6du);
  // Seven characters reach up to bit 55, leaving just the top byte for the length, so no longer
  // name fits.
  static_assert(pack_mnemonic("fmovemx") == 0x07786d65766f6d66u);
  // The zero byte counts towards the length, and 0xff must enter as an unsigned value: shifted by
  // 8 it is 0xff00. Sign extension would set all the bits above it.
  static_assert(pack_mnemonic(std::string_view("\0\xff", 2)) == 0x020000000000ff00u);
  opcode_hash_load(false);
  EXPECT_EQ(opcode_lookup_packed(pack_mnemonic("movel")), opcode_lookup("movel"));
  // The equality above would also hold if both lookups gave null, so a real answer is demanded
  // separately.
  EXPECT_NE(opcode_lookup_packed(pack_mnemonic("movel")), nullptr);
  EXPECT_EQ(opcode_lookup_packed(0), nullptr);
  // "movel" with a length of 0 or 8 in the top byte.
  EXPECT_EQ(opcode_lookup_packed(0x0000006c65766f6du), nullptr);
  EXPECT_EQ(opcode_lookup_packed(0x0800006c65766f6du), nullptr);
  // "movel" with a length of 6 is "\0movel" in written order, no name.
  EXPECT_EQ(opcode_lookup_packed(0x0600006c65766f6du), nullptr);
}

TEST(opcode_hash, remembered_lookups_are_the_hash_answers) {
  std::vector<std::string> names;
  // A mnemonic is added once for each of its rows, so names with several variants come up
  // repeatedly in a row.
  for (const opcode_entry& row : opcode_table()) names.emplace_back(row.mnemonic);
  for (const opcode_alias& a : opcode_aliases()) names.emplace_back(a.alias);
  for (const opcode_alias& a : mri_branch_aliases()) names.emplace_back(a.alias);
  for (const opcode_alias& a : unsigned_condition_aliases()) names.emplace_back(a.alias);
  for (const opcode_alias& a : mri_unsigned_branch_aliases()) names.emplace_back(a.alias);
  for (const opcode_directive& d : opcode_directives()) names.emplace_back(d.name);
  // The loop below appends to the same vector. With the size fixed here it covers the table names
  // only and does not run on into its own variants.
  const std::size_t table_names = names.size();
  for (std::size_t i = 0; i < table_names; ++i) {
    // A copy is changed, because the lowercase name is still needed for the variants that follow.
    std::string upper = names[i];
    // The cast matters because toupper accepts only values in the range of unsigned char, or EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(upper);
    names.push_back(names[i] + "x");
    names.push_back(names[i].substr(0, names[i].size() - 1));
    // The NUL is added as a one-character string. Appending the literal "\0" would add nothing,
    // since it is read as an empty C string.
    names.push_back(names[i] + std::string(1, '\0'));
    names.push_back(std::string(1, '\0') + names[i]);
  }
  // The lengths lie on both sides of the packed limit: seven and eight 0xff bytes, and fmovemx
  // with seven letters beside a form with eight.
  for (const char* extra : {"", "a", "\xff\xff\xff\xff\xff\xff\xff", "\xff\xff\xff\xff\xff\xff\xff\xff", "fmovemx", "fmovemxx",
                            "movel\0", "averyveryverylongmnemonic"})
    names.emplace_back(extra);
  // Random byte strings of up to nine bytes.
  std::mt19937 random(68851);
  // The generator starts from a fixed seed, so a failure can be repeated with the same library.
  for (int i = 0; i < 3000; ++i) {
    std::string name(std::uniform_int_distribution<std::size_t>(0, 9)(random), '\0');
    // The distribution works on int and the result is narrowed, because the standard does not
    // allow character types as its result type.
    for (char& c : name) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    names.push_back(name);
  }

  opcode_hash_load(false);
  expect_lookups_match_the_hash(names, random);
  // MRI mode gives the unsized branch names other chains: no answer of
  // the previous load may survive.
  const opcode_variant* word_branch = opcode_lookup("bra");
  opcode_hash_load(true);
  EXPECT_NE(opcode_lookup("bra"), word_branch);
  expect_lookups_match_the_hash(names, random);
  opcode_sources s{{tiny_rows, 2}, good_alias, missing_mri, clashing_directive};
  opcode_hash_load(s, false);
  // The small tables have no "movel". An answer remembered from the full table would be found
  // here.
  EXPECT_EQ(opcode_lookup("movel"), nullptr);
  expect_lookups_match_the_hash(names, random);
  // Goes back from the small tables to the full ones. Names remembered as missing must now be
  // found again, and the hash is left in its normal form.
  opcode_hash_load(false);
  expect_lookups_match_the_hash(names, random);
}

}  // namespace
