<?xml version="1.0" encoding="UTF-8"?>
<!--
  The DIC setting of the common image settings.
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:root="http://www.vordal.org/zem/model/root"
    xmlns:trmCommonparam="http://www.vordal.org/tolm/model/trm_commonparam"
    exclude-result-prefixes="external commonimage root trmCommonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="common"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/root:productData/trmCommonparam:imageCommon)[last()]"/>
    <Result>
      <element key="dic">
        <xsl:for-each select="$common">
          <value xsi:type="StringValue" value="{string((trmCommonparam:dicEnabled)[last()])}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
