function [names, varargout] = velmora_devices(varargin)
  %VELMORA_DEVICES  Devices the Tango database lists.
  %   NAMES = VELMORA_DEVICES(PATTERN) gives the devices exported now (running) whose names match
  %   PATTERN, a 1-by-n cell of names in the database's order: * stands for any characters (slashes
  %   too), letters match in any case, every other character only itself. Without PATTERN, every
  %   exported device.
  %
  %   NAMES = VELMORA_DEVICES(PATTERN, 'defined') gives every device the database defines whose name
  %   matches, running or not.
  %
  %   NAMES = VELMORA_DEVICES('class', CLASS) gives the exported devices of a Tango class,
  %   NAMES = VELMORA_DEVICES('server', SERVER) those of a device server (executable/instance, its
  %   administration device dserver/... included); * is a wildcard there too. Add 'defined' for
  %   every device of the class or server.
  %
  %   The database is the one TANGO_HOST names, asked through the functions' own client of it (see
  %   VELMORA_SET_DATABASE_TIMEOUT). A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> disp(strjoin(velmora_devices('sys/*'), ', '))
  %     sys/database/2, sys/tg_test/1
  %     >> disp(strjoin(velmora_devices('class', 'TangoTest', 'defined'), ', '))
  %     sys/tg_test/1
  %
  %
  %   See also VELMORA_CLASSES, VELMORA_SERVERS, VELMORA_READ.
  check_count(nargin, 0, 3);
  if nargout > 1, check_outputs(nargout, 1); end
  args = plain(varargin);
  if isempty(args), args = {'*'}; end
  call = 'database_devices';
  what = 'the pattern';
  % Two inputs are a pattern and a listing, unless the first is 'class' or 'server'; three always
  % begin with one of them.
  if numel(args) == 3 || numel(args) == 2 && ischar(args{1}) && any(strcmpi(args{1}, words('owner')))
    owner = word_arg(args{1}, 'owner', 'the kind of name');
    if strcmp(owner, 'class'), call = 'class_devices'; else, call = 'server_devices'; end
    what = ['the ' owner ' name'];
    args = args(2:end);
  end
  args{1} = name_arg(args{1}, what);
  if numel(args) == 2, args{2} = word_arg(args{2}, 'listing', 'the listing'); end
  try
    names = velmora_engine(call, args{:});
  catch err
    raise(err);
  end
end
